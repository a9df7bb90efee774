#pragma once
// Registers the characters subsystem's component and asset types.

namespace game {

void RegisterCharacterTypes();

}  // namespace game
