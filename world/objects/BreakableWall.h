#pragma once
// A wall the player breaks with the hammer. Walking into it with a hammer turns and freezes the player
// in the hammering state; each swing that reaches the wall's trigger plays the hit sound, shakes the
// camera at most once a second and puffs dust, and after lifeTime seconds of hammering the wall is
// demolished, the hammer used up, the way announced open and two narration lines shown. Leaving the
// wall, or any player state but hammering and standing, cancels the break and takes the wall's
// handler off the player; the wall can be hammered again for the full time.
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "world/items/ItemKind.h"

namespace engine {
class Dust;
class GameObject;
class Rigid;
struct Collision;
}  // namespace engine

namespace game {

class HammerWallSounds;
class PlayerController;

class BreakableWall : public engine::MonoBehaviour {
 public:
  static constexpr const char* kHammerTag = "Hammer";
  static constexpr int kShakeKind = 2;
  static constexpr double kShakeSpacingSeconds = 1.0;
  static constexpr int kBrokenLine = 11, kBrokenSecondLine = 10;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;

  void StartHammeringOnContact(const engine::Collision& collision);
  void StartHammeringOnPlayerContact(const engine::Collision& collision);
  void StartHammering();
  void OnPlayerStateChanged(int state);
  void HammerHit(engine::GameObject* hitter);
  void ScheduleBreak();
  void Break();
  void FinishBreak();
  void StopHammering();
  void ShakeThrottled();
  void EmitDust(engine::GameObject* hitter);
  bool HasRequiredItem() const;
  void PlayHitSound();
  void PlayBreakSound();
  void ForgetPlayer();

  static void Reflect(engine::TypeBuilder<BreakableWall>& t) { t.Method("Break", &BreakableWall::Break); }

  bool hammering() const { return hammering_; }
  bool broken() const { return broken_; }
  bool holdsPlayerHandler() const { return handlerId_.has_value(); }

  // Authored.
  float lifeTime = 4.0f;
  ItemKind requiredKind = ItemKind::Hammer;

 private:
  void RemoveHandler();

  engine::Ref<engine::Rigid> wallRigid_;
  engine::Ref<engine::Dust> dustEmitter_;
  engine::Ref<PlayerController> currentPlayer_;
  engine::Ref<HammerWallSounds> wallSounds_;
  std::optional<double> lastShakeTime_;
  std::optional<int> handlerId_;
  bool hammering_ = false;
  bool broken_ = false;
};

}  // namespace game
