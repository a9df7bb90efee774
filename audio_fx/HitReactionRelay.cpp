/*
 * Awake finds the attack, and OnDamaged forwards the critical flag when the time window or the
 * bypass type allows it.
 */
#include "audio_fx/HitReactionRelay.h"

#include "engine/core/Debug.h"

namespace game {

void HitReactionRelay::Awake() { attack = GetComponent<IShotAttack>(); }

void HitReactionRelay::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  const float now = engine::Time::time();
  if (!(now > nextRelayTime || hit.AttackType == kBypassAttackType)) return;
  IShotAttack* target = attack.get();
  if (!target) {
    engine::Debug::LogError("HitReactionRelay: '" + name() + "' has no shot attack to pass the hit to");
    return;
  }
  // A hit passed at 10 s blocks ordinary hits through 13 s; a bypass hit at 11 s moves that to 14
  // s. A missing attack leaves the window unchanged.
  nextRelayTime = now + kCooldownSeconds;
  target->SetAttackFlags(hit.IsCritical);
}

}  // namespace game
