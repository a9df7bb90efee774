#pragma once
// The component T of the object selected in the current event system.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace game {

// Null when the selected object has no T. No current event system, or nothing selected, is logged
// as an error and gives null.
template <class T>
T* SelectedComponent() {
  engine::EventSystem* system = engine::EventSystem::current();
  if (!system) {
    engine::Debug::LogError("SelectedComponent: there is no current event system");
    return nullptr;
  }
  engine::GameObject* selected = system->currentSelectedGameObject();
  if (!selected) {
    engine::Debug::LogError("SelectedComponent: no object is selected");
    return nullptr;
  }
  return selected->GetComponent<T>();
}

}  // namespace game
