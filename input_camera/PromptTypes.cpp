/*
 * Puts three prompt components into the engine's type registry, each under a string equal to its
 * class name, by which it is found.
 */
#include "engine/core/TypeRegistry.h"
#include "input_camera/ControlHintText.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/InputPromptIcon.h"
#include "input_camera/InputPromptLabel.h"

namespace game {

void RegisterPromptTypes() {
  engine::TypeRegistry::Register<InputPromptLabel>("InputPromptLabel");
  engine::TypeRegistry::Register<InputPromptIcon>("InputPromptIcon");
  engine::TypeRegistry::Register<ControlHintText>("ControlHintText");
}

}  // namespace game
