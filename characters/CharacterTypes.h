#pragma once
// Registers the characters subsystem's component and asset types.

namespace game {

void RegisterCharacterTypes();
// The behaviour-tree task types (called by RegisterCharacterTypes).
void RegisterCharacterTaskTypes();

}  // namespace game
