/*
 * Carries out a push in a fixed order: readiness, pusher, capsule sweep, body, impulse, cooldown,
 * callback. The cooldown restarts only once a body has been pushed, so the earlier exits leave the
 * skill ready if it was ready before. Init and Enable must both have run before a push can
 * succeed.
 */
#include "characters/projectiles/PushProbe.h"

#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace game {

int PushProbe::PushMask() {
  // Built once, when the layers are known.
  static int mask = 0;
  // 0 doubles as the mark for not built yet, so the lookup is repeated on later calls for as long
  // as it yields 0.
  if (mask == 0) mask = engine::LayerMask::GetMask({kPushLayerName});
  return mask;
}

void PushProbe::Init(ICooldown* cooldown) {
  cooldown_ = cooldown;
  if (cooldown) cooldown->SetDuration(kCooldownMs);
}

bool PushProbe::IsReady() const {
  ICooldown* c = cooldown_.get();
  // Without a cooldown the probe is never ready, even when enabled.
  return enabled_ && c && c->IsReady();
}

engine::Rigidbody* PushProbe::FindRigidbody(engine::Collider* hit) {
  engine::GameObject* go = hit ? hit->gameObject() : nullptr;
  if (!go) return nullptr;
  // The collider's own object comes first; the search through its parents covers colliders placed
  // on child parts of a body.
  if (auto* body = go->GetComponent<engine::Rigidbody>()) return body;
  return go->GetComponentInParent<engine::Rigidbody>();
}

void PushProbe::Push(engine::CapsuleCollider* pusher, const std::function<void()>& pushed) {
  if (!IsReady()) {
    GameEvents::FeedbackCue.Raise(kRefusedCue);
    return;
  }
  if (!pusher) {
    engine::Debug::LogError("PushProbe.Push: there is no pusher capsule (null reference)");
    return;
  }
  engine::Transform* t = pusher->transform();
  const float h = pusher->height();
  const engine::Vector3 up = engine::Vector3::up();
  const engine::Vector3 centre = t->position() + pusher->center();
  const engine::Vector3 point1 = centre - up * (h * 0.5f);
  const engine::Vector3 point2 = point1 + up * h;
  engine::RaycastHit hit;
  if (!engine::Physics::CapsuleCast(point1, point2, pusher->radius(), t->forward(), hit, kReach, PushMask())) {
    GameEvents::FeedbackCue.Raise(kRefusedCue);
    return;
  }
  engine::Rigidbody* body = FindRigidbody(hit.collider());
  if (!body) return;
  engine::Vector3 direction = hit.collider()->transform()->position() - t->position();
  // Flattened before normalizing, so a height difference does not weaken the push: an offset of
  // (3, 1, 4) becomes (3, 0, 4), then (0.6, 0, 0.8), and the impulse is (1200, 0, 1600).
  direction.y = 0.f;
  direction = direction.normalized();
  body->AddForce(direction * kForce, engine::ForceMode::Impulse);
  // Restarted before the callback, so code called from there already finds the new cooldown begun.
  if (ICooldown* c = cooldown_.get()) c->Restart();
  if (pushed) pushed();
}

}  // namespace game
