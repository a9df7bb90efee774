#pragma once
// Fires the player puts out with the extinguisher: walking into the fire's trigger starts the
// extinguishing, which shrinks the flames in 0.1 s steps; leaving lets them grow back. A fire goes
// out at 15 % of its height, or at the latest when the progress reaches its extinguishing time.
// FireHazard stands alone; DoorFire blocks a door, burns what stands in it and frees the door.
#include <array>
#include <string>
#include <vector>

#include "characters/DamageInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class DoorController;
class FireSounds;
class LevelledVitals;
class PlayerController;
class TargetDetector;

class FireSettings : public engine::ScriptableObject {
 public:
  float extinguishTime = 2.0f;  // seconds of uninterrupted extinguishing
  void Serialize(engine::Archive& a) override;
};

class FireStats : public engine::MonoBehaviour {
 public:
  engine::Ref<FireSettings> settings;
  int minDamage = 0;  // included
  int maxDamage = 0;  // excluded
  // Without settings an error is logged and the fire goes out at the first step.
  float ExtinguishTime() const;
  void Serialize(engine::Archive& a) override;
};

// The shrinking shared by both fires.
class ExtinguishableFire : public engine::MonoBehaviour {
 public:
  static constexpr float kStep = 0.1f;
  static constexpr float kOutHeight = 0.15f;

  engine::Vector3 shrinkAxis{0, 1, 0};

  float extinguishProgress() const { return progress_; }
  int extinguishDirection() const { return direction_; }
  bool shrinkRunning() const { return running_; }
  bool isOut() const { return out_; }
  void Serialize(engine::Archive& a) override;

 protected:
  void ComputeShrinkStep();
  // Progress from 0 and the routine started again.
  void RestartShrinking();
  engine::IEnumerator ShrinkRoutine();
  virtual engine::Transform* ScaledTransform() = 0;
  virtual void Finish() = 0;
  static std::vector<engine::Ref<engine::ParticleSystem>> ActiveParticles(engine::GameObject* root);
  static void StopParticles(std::vector<engine::Ref<engine::ParticleSystem>>& particles);

  engine::Ref<FireStats> fireStats_;
  engine::Ref<PlayerController> player_;
  engine::Vector3 shrinkStep_;
  float progress_ = 0.0f;
  int direction_ = 1;
  bool running_ = false;
  bool out_ = false;

 private:
  engine::Coroutine routine_;
};

class FireHazard : public ExtinguishableFire {
 public:
  engine::Ref<engine::Transform> extinguishTarget;
  engine::Ref<engine::GameObject> scaledPart;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // Starts the shrinking without a player.
  void StartExtinguishing();
  void DestroySelf();
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<FireHazard>& t) {
    t.Method("StartExtinguishing", &FireHazard::StartExtinguishing);
    t.Method("DestroySelf", &FireHazard::DestroySelf);
  }

 protected:
  engine::Transform* ScaledTransform() override;
  void Finish() override;

 private:
  void StopEffects();

  engine::Ref<FireSounds> fireSounds_;
  std::vector<engine::Ref<engine::ParticleSystem>> flames_;
};

class DoorFire : public ExtinguishableFire {
 public:
  static constexpr float kFirstBurnDelay = 1.0f;
  static constexpr float kFacingDot = 0.95f;
  static constexpr float kFlamesLinger = 3.0f;
  static constexpr int kBurnAttack = 4;
  static constexpr int kOutLine = 15, kOutSecondLine = 14;
  static constexpr const char* kBurnCheck = "BurnCheck";

  engine::Ref<DoorController> blockedDoor;
  engine::Ref<engine::GameObject> fireObject;
  std::array<std::string, 2> damageLayerNames = {"Player", "Friend"};

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void StartExtinguishing();
  void BurnCheck();
  void Burn(engine::GameObject* victim);
  FireStats* Stats() const { return fireStats_.get(); }
  void set_Stats(FireStats* stats) { fireStats_ = stats; }
  bool extinguishing() const { return extinguishing_; }
  bool playerInside() const { return playerInside_; }
  void Serialize(engine::Archive& a) override;

  static bool IsFacing(const engine::Transform* viewer, const engine::Transform* target);
  static DamageInfo ComputeBurnDamage(const FireStats* stats, const LevelledVitals* vitals);
  // The draw less the resistance, toward zero, and never below 0 (a burn never heals).
  static float BurnAmount(int draw, float resistance);
  static PlayerController* GetPlayer(engine::GameObject* go);

  static void Reflect(engine::TypeBuilder<DoorFire>& t) {
    t.Method(kBurnCheck, &DoorFire::BurnCheck);
    t.Method("StartExtinguishing", &DoorFire::StartExtinguishing);
  }

 protected:
  engine::Transform* ScaledTransform() override;
  void Finish() override;

 private:
  void TryStartExtinguishing();
  void FinishEffects();

  engine::Ref<TargetDetector> detector_;
  std::vector<engine::Ref<engine::ParticleSystem>> flames_;
  bool playerInside_ = false;
  bool extinguishing_ = false;
};

}  // namespace game
