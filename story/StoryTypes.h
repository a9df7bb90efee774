#pragma once
// Registers the narration services' types and installs them for the level manager.
namespace game {
void RegisterStoryTypes();
}  // namespace game
