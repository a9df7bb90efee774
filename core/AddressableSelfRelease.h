#pragma once
// Gives its own game object back to Addressables (bound to events or called by the engine by name).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class AddressableSelfRelease : public engine::MonoBehaviour {
 public:
  // Destroys the object through Addressables' instance release; an object Addressables did not make
  // is left alone (with a warning).
  void Release();

  static void Reflect(engine::TypeBuilder<AddressableSelfRelease>& t) {
    t.Method("Release", &AddressableSelfRelease::Release);
  }
};

}  // namespace game
