#pragma once
// Passes hits on to its character's shot attack, at most once every 3 seconds of engine time; hits of
// attack type 16 always pass and start a new window.
#include "characters/IDamageReceiver.h"
#include "characters/IShotAttack.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class HitReactionRelay : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  static constexpr float kCooldownSeconds = 3.0f;
  static constexpr int kBypassAttackType = 16;

  void Awake() override;
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;

  float nextRelayTime = 0.f;
  engine::Ref<IShotAttack> attack;
};

}  // namespace game
