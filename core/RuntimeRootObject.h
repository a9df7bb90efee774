#pragma once
// A named root object for objects made at run time, created on demand in the active scene (it goes
// with that scene; the next Ensure makes a new one).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class RuntimeRootObject {
 public:
  static constexpr const char* kName = "RuntimeRoot";

  // Run by the engine when the application loads, and by code that parents objects under the root.
  static void Ensure();
  // The root, or null while there is none.
  static engine::GameObject* root() { return s_root.get(); }

 private:
  static inline engine::Ref<engine::GameObject> s_root;
};

}  // namespace game
