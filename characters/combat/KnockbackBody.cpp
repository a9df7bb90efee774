/*
 * Reacts to one attack type with a timed push and a changed look. OnDamaged only arms the timer
 * and swaps materials; FixedUpdate applies the force step by step while the timer runs, using the
 * rigidbody found in Awake.
 */
#include "characters/combat/KnockbackBody.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

namespace game {

void KnockbackBody::Awake() {
  body_ = GetComponentInParent<engine::Rigidbody>();
  lookSource_ = GetComponent<IHitLookSource>();
}

void KnockbackBody::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  if (hit.AttackType != kElectricHit) return;
  knockbackTimer_ = kPushSeconds;
  ApplyHitLook();
}

void KnockbackBody::FixedUpdate() {
  if (knockbackTimer_ <= 0.f) return;
  engine::Rigidbody* body = body_.get();
  if (!body) {
    engine::Debug::LogError("KnockbackBody on '" + gameObject()->name() + "': no rigidbody (null reference)");
    // Ending the push here keeps the error to one per hit instead of one per physics step.
    knockbackTimer_ = 0.f;
    return;
  }
  body->AddForce(-transform()->forward() * kPushForce, engine::ForceMode::Force);
  knockbackTimer_ -= engine::Time::fixedDeltaTime();
  // Checked right after the countdown, so the freeze is set once, in the same step as the last
  // push.
  if (knockbackTimer_ <= 0.f) body->set_constraints(engine::RigidbodyConstraints::FreezeAll);
}

void KnockbackBody::ApplyHitLook() {
  IHitLookSource* source = lookSource_.get();
  if (!source) return;
  engine::Renderer* renderer = source->TargetRenderer();
  engine::Material* look = source->LookMaterial();
  if (!renderer || !look) return;
  std::vector<engine::Material*> current = renderer->sharedMaterials();
  if (current.size() < 2) return;
  // The list is replaced whole: a renderer with three materials is left with two.
  renderer->set_materials({look, current[1]});
}

}  // namespace game
