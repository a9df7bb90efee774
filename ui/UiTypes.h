#pragma once
// Registers the interface subsystem's component and asset types and installs the services that
// earlier libraries reach through ServiceLocator and LocalizationAccess.

namespace game {

void RegisterUiTypes();

}  // namespace game
