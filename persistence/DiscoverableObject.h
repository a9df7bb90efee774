#pragma once
// A discoverable object of the level: registers itself with the registry when it starts and is
// marked found by the discovery (an inspector-bound reaction).
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/DiscoverablesRegistry.h"

namespace game {

class DiscoverableObject : public engine::MonoBehaviour {
 public:
  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("MarkFound", &DiscoverableObject::MarkFound);
    t.Method("DisableSelf", &DiscoverableObject::DisableSelf);
  }

  engine::Ref<DiscoverablesRegistry> Registry;
  bool IsFound = false;

  void Serialize(engine::Archive& a) override {
    a("Registry", Registry);
    a("IsFound", IsFound);
  }

  void Start() override;
  // Once, and only with a registry: marks itself in the registry and sets IsFound.
  virtual void MarkFound();
  void DisableSelf() { set_enabled(false); }
};

}  // namespace game
