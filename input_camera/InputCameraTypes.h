#pragma once
// Registers the input and camera subsystem's types.

namespace game {

void RegisterInputCameraTypes();
// Groups, each defined beside its classes.
void RegisterInputTypes();
void RegisterCameraTypes();
void RegisterOccluderTypes();
void RegisterHandlerTypes();
void RegisterCursorTypes();
void RegisterPromptTypes();

}  // namespace game
