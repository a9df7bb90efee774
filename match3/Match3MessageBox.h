#pragma once
// An encrypted message box in the world, taken from the spawner's pool where a character died. It
// carries one puzzle, offers its prompt while the player is near, opens the minigame screen when used
// (prompt mode 2) and plays out the screen's result: 0 flies away and goes back to the pool, 1 counts
// down and explodes with its grenade, 2 waits 6 s and re-arms, 3 releases its electric hazard after
// 3 s and re-arms after 6 s. While a result plays out (busy) prompts and opening are refused.
//
// Each failure attaches the grenade's and the hazard's damage handlers once (the earlier one is taken
// off first), so a box that fails again never deals its damage twice per hit.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "match3/Match3RoundSettings.h"

namespace engine {
class Animation;
class Collider;
class GameObject;
class ParticleSystem;
class TMP_Text;
}  // namespace engine

namespace game {

class ElectricityEffect;
class GrenadeExplosive;
class LevelledVitals;
class SoundPlayer;
struct DamageInfo;

class Match3MessageBox : public engine::MonoBehaviour {
 public:
  static constexpr int kAttackType = 16;
  static constexpr int kPromptHint = 8;
  static constexpr float kGrenadeFuse = 3.0f;
  static constexpr float kRearmSeconds = 6.0f;
  static constexpr float kExplodeCleanup = 2.5f, kHazardDelay = 3.0f;
  static constexpr const char* kPromptKey = "match3_box_prompt";
  static constexpr const char* kModeZeroText = "";

  struct DamageRange {
    int min = 0;
    int max = 1;
  };

  // Raised when the box is usable again after a result.
  engine::Event<Match3MessageBox*> Rearmed;

  engine::Ref<engine::GameObject> prompt;
  engine::Ref<engine::TMP_Text> promptText;
  engine::Ref<engine::ParticleSystem> warningParticles, idleParticles, cancelParticles;
  engine::Ref<engine::Animation> presentation;
  std::string idleClip = "MessageBoxIdle";
  std::string flyAwayClip = "MessageBoxFlyAway";
  DamageRange explosionDamage{20, 40};
  DamageRange hazardDamage{10, 20};

  static void Reflect(engine::TypeBuilder<Match3MessageBox>& t) {
    t.Method("ShowPrompt", &Match3MessageBox::ShowPrompt);
    t.Method("HidePrompt", &Match3MessageBox::HidePrompt);
    t.Method("OpenPuzzle", &Match3MessageBox::OpenPuzzle);
    t.Method("OnResult", &Match3MessageBox::OnResult);
    t.Method("Despawn", &Match3MessageBox::Despawn);
    t.Method("RearmAfterCancel", &Match3MessageBox::RearmAfterCancel);
    t.Method("RearmAfterFailure", &Match3MessageBox::RearmAfterFailure);
    t.Method("StopCountdownSound", &Match3MessageBox::StopCountdownSound);
    t.Method("StopAllParticles", &Match3MessageBox::StopAllParticles);
  }

  void Serialize(engine::Archive& a) override;
  // The sound player on the object, the grenade and the hazard among the children.
  void Awake() override;
  // Appear: prompt hidden, the idle clip and particles, not busy.
  void OnEnable() override;
  // The player coming near sees the prompt (mode 1); leaving hides it.
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // Stores the puzzle, activates the box and plays its appear sound.
  void SetPuzzle(const Match3RoundSettings& puzzle);
  // Nothing while busy. Modes 0, 1 and 3 write the prompt, 2 opens the puzzle; every mode then asks
  // hint 8 and shows the prompt.
  void ShowPrompt(int mode);
  void HidePrompt();
  void SetPromptText(const std::string& text);
  // Opens the minigame screen (panel 14) with the puzzle; nothing while busy.
  void OpenPuzzle();
  // The screen's result code.
  void OnResult(int code);

  void FlyAway();
  void ScheduleDespawn(float seconds);
  void Despawn();
  void FailExplode();
  void FailHazard();
  void CancelWait();
  void FailRearm();
  void RearmAfterCancel();
  void RearmAfterFailure();
  void StopCountdownSound();
  void StopAllParticles();

  // The blast's and the hazard's victims: a roll in [min, max) less the victim's resistance, at least 1.
  void OnGrenadeHit(engine::GameObject* source, engine::GameObject* victim, const engine::Vector3& position);
  void OnHazardHit(engine::GameObject* victim, const engine::Vector3& position);
  // The damage a roll deals against a resistance (none without vitals: the roll), at least 1.
  static DamageInfo DamageFor(int roll, std::optional<float> resistance);

  bool busy() const { return busy_; }
  const std::optional<Match3RoundSettings>& puzzle() const { return puzzle_; }
  GrenadeExplosive* grenade() const;
  ElectricityEffect* hazard() const;
  // Handlers currently attached by this box (0 or 1 each).
  size_t grenadeHandlers() const;
  size_t hazardHandlers() const;

 private:
  void Deliver(engine::GameObject* victim, const engine::Vector3& position, const DamageRange& range,
               LevelledVitals* vitals);
  void PlayParticles(engine::ParticleSystem* p);
  void StopAndClear(engine::ParticleSystem* p);

  std::optional<Match3RoundSettings> puzzle_;
  bool busy_ = false;
  engine::Ref<SoundPlayer> sounds_;
  engine::Ref<GrenadeExplosive> grenade_;
  engine::Ref<ElectricityEffect> hazard_;
  engine::Ref<LevelledVitals> lastVitals_;
  engine::Ref<engine::GameObject> lastVictim_;
  int grenadeHandler_ = -1;
  int hazardHandler_ = -1;
};

}  // namespace game
