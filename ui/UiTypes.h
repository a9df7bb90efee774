#pragma once
// Registers the interface subsystem's component and asset types and installs the services that
// earlier libraries reach through ServiceLocator and LocalizationAccess.

namespace game {

void RegisterUiTypes();
// The interface's application-load hooks, registered by the application once every library is
// registered: the default panel configuration for every road into the game.
void RegisterUiStartupHooks();

}  // namespace game
