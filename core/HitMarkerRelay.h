#pragma once
// Shows the object's hit marker at every hit point.
#include "characters/IHitReceiver.h"
#include "core/IHitMarker.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class HitMarkerRelay : public engine::MonoBehaviour, public IHitReceiver {
 public:
  // Looks the marker up on the same object when none is set.
  void Awake() override;
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) override;

  IHitMarker* marker() const { return marker_.get(); }
  void set_marker(IHitMarker* m) { marker_ = m; }

 private:
  engine::Ref<IHitMarker> marker_;
};

}  // namespace game
