#pragma once
// The push skill: sweeps the pusher's capsule 3 units ahead and shoves the first body it meets
// away from the pusher, level (no vertical part), then waits 3 s. Off until enabled; a refusal (off,
// cooling down, nothing ahead) is feedback cue 1, a hit without a body is ignored.
#include <functional>

#include "characters/combat/ICooldown.h"
#include "engine/core/Ref.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class PushProbe {
 public:
  static constexpr float kReach = 3.0f;
  static constexpr float kForce = 2000.0f;
  static constexpr float kCooldownMs = 3000.0f;
  static constexpr int kRefusedCue = 1;
  static constexpr const char* kPushLayerName = "Enemy";

  // Keeps the cooldown and sets it to 3000 ms.
  void Init(ICooldown* cooldown);
  void Enable() { enabled_ = true; }
  bool enabled() const { return enabled_; }
  bool IsReady() const;
  // The callback runs after a push that moved a body.
  void Push(engine::CapsuleCollider* pusher, const std::function<void()>& pushed);
  // The layer the push reaches.
  static int PushMask();

 private:
  static engine::Rigidbody* FindRigidbody(engine::Collider* hit);

  bool enabled_ = false;
  engine::Ref<ICooldown> cooldown_;
};

}  // namespace game
