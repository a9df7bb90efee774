#pragma once
// A level's scripted finale: a large weapon that, once armed by the cleared monsters and a decoded
// message of kind 3 (in either order), fires when the player enters its trigger: four shots 1.5 s
// apart, then the last one swaps the intact target for the destroyed one; ten seconds later the
// level completes, is committed and the end panel opens. It runs once. Its awaited delays end with
// the component, so leaving the level mid-sequence raises nothing afterwards.
#include <string>
#include <vector>

#include "characters/combat/IWeaponFireEffects.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UiPanelIds.h"

namespace engine {
class Animator;
class Archive;
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class ParticleEffectPlayer;

class WeaponFireEffects : public engine::MonoBehaviour, public IWeaponFireEffects {
 public:
  static constexpr int kEndPanel = UiPanelIds::Ending;
  static constexpr int kSolvedKind = 3;
  static constexpr int kShotDelayMs = 1500;
  static constexpr int kCompletionDelayMs = 10000;
  static constexpr int kShotShake = 4;
  static constexpr int kFinalShake = 0;
  static constexpr int kFinalShakes = 4;
  static constexpr const char* kStartTriggerName = "SequenceStart";
  static constexpr const char* kFinalTriggerName = "FinalShot";

  WeaponFireEffects();

  bool IsArmed() const { return deathEventHeard_ && puzzleSolved_; }
  bool sequenceStarted() const { return sequenceStarted_; }
  void AddFiredHandler(std::function<void(int)> handler) override { fired_.Add(std::move(handler)); }
  void RaiseFired(int value) { fired_(value); }
  void ClearFiredHandlers() { fired_.Clear(); }

  // Animation events of the weapon. A shot plays one variant at random unless that variant is still
  // alive (then nothing plays or shakes); either way the shot is reported.
  void PlayShotEffect();
  // The last shot's effect and four shakes of kind 0.
  void PlayFinalEffect();

  // Subscribes to the two arming events.
  void Awake() override;
  // Unsubscribes and drops every Fired subscriber.
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<WeaponFireEffects>& t) {
    t.Method("PlayShotEffect", &WeaponFireEffects::PlayShotEffect);
    t.Method("PlayFinalEffect", &WeaponFireEffects::PlayFinalEffect);
  }

  // Scene fields.
  std::string layerName = "Player";  // the layer of the object whose entry starts the sequence
  engine::Ref<engine::GameObject> shownAtEnd;
  engine::Ref<engine::GameObject> hiddenAtEnd;
  std::vector<engine::Ref<engine::ParticleSystem>> idleParticles;
  engine::Ref<engine::Behaviour> sequenceComponent;
  engine::Ref<engine::Animator> weaponAnimator;
  std::vector<engine::Ref<ParticleEffectPlayer>> shotEffects;
  engine::Ref<ParticleEffectPlayer> finalEffect;

 private:
  void OnMonstersCleared() { deathEventHeard_ = true; }
  void OnMessageDecoded(int kind);
  engine::Task<> RunSequence();
  void Missing(const char* what) const;

  int startTrigger_ = 0;
  int finalTrigger_ = 0;
  bool sequenceStarted_ = false;
  bool deathEventHeard_ = false;
  bool puzzleSolved_ = false;
  engine::Event<int> fired_;
};

}  // namespace game
