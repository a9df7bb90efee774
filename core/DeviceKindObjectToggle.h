#pragma once
// Shows the first object for keyboard and mouse and the second for a gamepad, once, when it starts;
// any other device kind leaves both as authored.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DeviceKindObjectToggle : public engine::MonoBehaviour {
 public:
  void Start() override;
  void Serialize(engine::Archive& a) override;

  // Applies one device kind (Start does this with the holder's kind).
  void Apply(int kind);

  engine::Ref<engine::GameObject> firstObject;
  engine::Ref<engine::GameObject> secondObject;

 private:
  static engine::Task<> Run(engine::Ref<DeviceKindObjectToggle> self, engine::CancellationToken token);
};

}  // namespace game
