#pragma once
// A character's sight: a sphere overlap around the eyes, a horizontal view cone and two
// line-of-sight rays (one flat, one raised to the target's upper body). It allocates nothing per
// scan: one buffer of ten colliders, walked lazily nearest first.
#include <array>

#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class TargetDetector : public engine::MonoBehaviour {
 public:
  static constexpr int kBufferSize = 10;
  static constexpr float kRaisedRayHeight = 1.5f;

  // The visible targets of one scan, nearest first, each tested when it is asked for. It reads the
  // detector's buffer: one walk per detector at a time, and none after the detector moves on.
  class VisibleTargets {
   public:
    // The next visible target, or null when there is none left.
    engine::GameObject* Next();
    // The target Next last answered (null before the first call and at the end).
    engine::GameObject* Current() const { return current_; }

   private:
    friend class TargetDetector;
    TargetDetector* detector_ = nullptr;
    engine::Transform* from_ = nullptr;
    int count_ = 0;
    int index_ = 0;
    engine::GameObject* current_ = nullptr;
  };

  float eyeHeight = 0.f;
  float ScanIntervalTime = 0.1f;   // seconds
  float DetectionRadius = 10.f;
  float DetectionAngle = 270.f;    // degrees, the whole cone
  engine::LayerMask ViewBlockerLayerMask;

  void Serialize(engine::Archive& a) override;
  void Awake() override { ResetRange(); }

  // Monsters widen their sight while alert and go back to the authored values after.
  void SetRange(float radius, float angle) {
    currentRadius_ = radius;
    currentAngle_ = angle;
  }
  void ResetRange() { SetRange(DetectionRadius, DetectionAngle); }
  float scanIntervalTime() const { return ScanIntervalTime; }
  float currentRadius() const { return currentRadius_; }
  float currentAngle() const { return currentAngle_; }

  // The nearest visible target seen from `from` among the layers of the mask, or null.
  engine::GameObject* FindVisibleTarget(engine::Transform* from, int layerMask);
  // A null detector or transform gives an empty walk.
  static VisibleTargets GetVisibleTargets(TargetDetector* detector, engine::Transform* from, int layerMask);
  // A character the level's target registry holds and reports alive. Without the registry an error
  // is logged and nothing is alive.
  static bool IsAliveTarget(engine::GameObject* object);

 private:
  // Fills the buffer and orders it by distance from `from`; answers how many there are.
  int Collect(engine::Transform* from, int layerMask);
  bool IsVisible(engine::Transform* from, engine::Collider* collider) const;

  float currentRadius_ = 10.f;
  float currentAngle_ = 270.f;
  std::array<engine::Collider*, kBufferSize> buffer_{};
  std::array<float, kBufferSize> distance_{};
};

}  // namespace game
