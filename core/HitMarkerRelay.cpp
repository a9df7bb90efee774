/*
 * Forwards hit points to a marker resolved in Awake; one assigned earlier is kept, and a hit with
 * none logs an error.
 */
#include "core/HitMarkerRelay.h"

#include "engine/core/Debug.h"

namespace game {

void HitMarkerRelay::Awake() {
  if (!marker_) marker_ = GetComponent<IHitMarker>();
}

void HitMarkerRelay::OnHit(engine::GameObject*, const DamageInfo&, const engine::Vector3& point) {
  IHitMarker* m = marker_.get();
  if (!m) {
    engine::Debug::LogError("HitMarkerRelay: no hit marker on '" + name() + "'");
    return;
  }
  m->ShowAndShed(point);
}

}  // namespace game
