#pragma once
// Forwards the hits of its (child) collider object to another object's receivers, by the delivery
// convention: the target's hit receivers, then its damage receivers.
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DamageReceiverHub : public engine::MonoBehaviour, public IHitReceiver {
 public:
  engine::Ref<engine::GameObject> target;  // set in the scene

  void Serialize(engine::Archive& a) override;
  // Takes the target's receivers (components added later are not seen); a missing target is an error.
  void Awake() override;
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) override;

 private:
  std::vector<engine::Ref<IHitReceiver>> hitReceivers_;
  std::vector<engine::Ref<IDamageReceiver>> damageReceivers_;
  bool bound_ = false;
};

}  // namespace game
