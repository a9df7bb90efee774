/*
 * Runs a box in the world that offers a puzzle to the player and acts out its result. Entering the
 * trigger shows a prompt, a later ShowPrompt call with mode 2 opens the puzzle screen, and the
 * screen's callback brings back a code that selects flying away, exploding, an electric hazard or
 * a cancelled wait. The flag busy_ blocks prompts and openings while such an outcome plays.
 * Delayed steps are scheduled by method name, and both the grenade and the hazard report their
 * victims through events that end in the shared damage delivery.
 */
#include "match3/Match3MessageBox.h"

#include <any>

#include "audio_fx/ElectricityEffect.h"
#include "audio_fx/SoundPlayer.h"
#include "characters/DamageInfo.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/PlayerInstance.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameServices.h"
#include "core/LocalizationAccess.h"
#include "core/OneTimeHintService.h"
#include "core/SceneUtility.h"
#include "core/TagHelper.h"
#include "engine/animation/Animation.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/TextMeshPro.h"
#include "match3/Match3Screen.h"
#include "ui/UiPanelIds.h"
#include "core/ServiceLocator.h"
#include "ui/UiPanelService.h"

namespace game {

void Match3MessageBox::Serialize(engine::Archive& a) {
  a("prompt", prompt);
  a("promptText", promptText);
  a("warningParticles", warningParticles);
  a("idleParticles", idleParticles);
  a("cancelParticles", cancelParticles);
  a("presentation", presentation);
  a("idleClip", idleClip);
  a("flyAwayClip", flyAwayClip);
  a("explosionMin", explosionDamage.min);
  a("explosionMax", explosionDamage.max);
  a("hazardMin", hazardDamage.min);
  a("hazardMax", hazardDamage.max);
}

void Match3MessageBox::Awake() {
  sounds_ = GetComponent<SoundPlayer>();
  grenade_ = GetComponentInChildren<GrenadeExplosive>(true);
  hazard_ = GetComponentInChildren<ElectricityEffect>(true);
}

// FlyAway sets busy_ and schedules no rearm, so this reset is what makes a box usable again when
// it is activated after Despawn.
void Match3MessageBox::OnEnable() {
  HidePrompt();
  if (engine::Animation* a = presentation.get()) a->Play(idleClip);
  PlayParticles(idleParticles.get());
  busy_ = false;
}

void Match3MessageBox::OnTriggerEnter(engine::Collider* other) {
  if (other && TagHelper::IsPlayer(other->gameObject())) ShowPrompt(1);
}

void Match3MessageBox::OnTriggerExit(engine::Collider* other) {
  if (other && TagHelper::IsPlayer(other->gameObject())) HidePrompt();
}

// The puzzle is stored before activation, so anything that runs as the object becomes active
// already finds the new one.
void Match3MessageBox::SetPuzzle(const Match3RoundSettings& puzzle) {
  puzzle_ = puzzle;
  gameObject()->SetActive(true);
  // After the activation: the sound's audio source is enabled only once the whole object is.
  if (SoundPlayer* s = sounds_.get()) s->Play(SoundId::MessageBox);
}

// Modes 0, 1 and 3 differ only in the text put into the prompt, and mode 2 opens the puzzle
// instead. Any other value leaves the text as it was, but the hint and the prompt object are still
// shown.
void Match3MessageBox::ShowPrompt(int mode) {
  if (busy_) return;
  if (mode == 0 || mode == 1 || mode == 3) {
    LocalizationService* loc = LocalizationAccess::Get();
    std::string text = loc ? loc->Translate(kPromptKey) : std::string(kPromptKey);
    const std::string_view suffix = mode == 0   ? std::string_view(kModeZeroText)
                                    : mode == 1 ? GlyphTextDefaults::first
                                                : GlyphTextDefaults::second;
    // Only the first placeholder is replaced, 3 being its length; a translation without one is
    // shown unchanged.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, suffix);
    SetPromptText(text);
  } else if (mode == 2) {
    OpenPuzzle();
  }
  // The cast gives null when the service is absent or of another type, and the hint is then
  // skipped.
  if (auto* hints = dynamic_cast<OneTimeHintService*>(GameServices::Get(GameServiceId::OneTimeHints)))
    hints->ShowOnce(OneTimeHint{kPromptHint});
  if (engine::GameObject* p = prompt.get()) p->SetActive(true);
}

void Match3MessageBox::HidePrompt() {
  if (engine::GameObject* p = prompt.get()) p->SetActive(false);
}

void Match3MessageBox::SetPromptText(const std::string& text) {
  if (engine::TMP_Text* t = promptText.get()) t->set_text(text);
}

// Without a panel service the box stays idle and can be tried again, since busy_ changes only when
// a result arrives.
void Match3MessageBox::OpenPuzzle() {
  if (busy_) return;
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  if (!panels) {
    engine::Debug::LogError("Match3MessageBox.OpenPuzzle: there is no panel service (null reference)");
    return;
  }
  Match3ScreenRequest request;
  request.puzzle = puzzle_;
  // The screen may outlive the box, so the callback holds a Ref and drops the code if the box is
  // gone by then. A raw this would dangle in that case.
  request.callback = [self = engine::Ref<Match3MessageBox>(this)](int code) {
    if (Match3MessageBox* box = self.get()) box->OnResult(code);
  };
  engine::Debug::Log("match3: the message box at " + transform()->position().ToString() + " opens its puzzle");
  panels->Open(UiPanelIds::Match3Screen, std::any(std::move(request)), ServiceArgs{});
}

// Codes outside 0 to 3 change nothing, and the box remains available.
void Match3MessageBox::OnResult(int code) {
  engine::Debug::Log("match3: the message box hears code " + std::to_string(code));
  switch (code) {
    case 0: FlyAway(); break;
    case 1: FailExplode(); break;
    case 2: CancelWait(); break;
    case 3: FailHazard(); break;
    default: break;
  }
}

void Match3MessageBox::FlyAway() {
  busy_ = true;
  HidePrompt();
  StopAllParticles();
  float clip = 0.f;
  if (engine::Animation* a = presentation.get()) {
    a->Play(flyAwayClip);
    if (engine::AnimationClip* c = a->GetClip(flyAwayClip)) clip = c->length();
  }
  float sound = 0.f;
  if (SoundPlayer* s = sounds_.get()) {
    s->Play(SoundId::MessageBoxFlyAway);
    sound = s->GetClipLength(SoundId::MessageBoxFlyAway);
  }
  engine::Debug::Log("match3: the message box flies away");
  // The longer of the two decides, so neither is cut off: a 1.2 second clip with a 2 second sound
  // despawns after 2 seconds. With neither present the delay is 0.
  ScheduleDespawn(std::max(sound, clip));
}

// The method is given as a string, so renaming Despawn means changing this text too; the same
// holds for the other Invoke calls here.
void Match3MessageBox::ScheduleDespawn(float seconds) { Invoke("Despawn", seconds); }

void Match3MessageBox::Despawn() {
  HidePrompt();
  engine::Debug::Log("match3: the message box is gone");
  gameObject()->SetActive(false);
}

// Unlike the hazard and the cancelled wait, this outcome schedules no rearm, so busy_ stays set
// while the fuse burns.
void Match3MessageBox::FailExplode() {
  busy_ = true;
  if (SoundPlayer* s = sounds_.get()) s->Play(SoundId::MessageBoxCountdown);
  if (engine::ParticleSystem* p = idleParticles.get()) p->Stop();
  PlayParticles(warningParticles.get());
  // Explode: the particles are cleared just before the blast; the grenade takes the box away with it.
  Invoke("StopAllParticles", kExplodeCleanup);
  GrenadeExplosive* g = grenade_.get();
  if (!g) {
    engine::Debug::LogError("Match3MessageBox '" + name() + "': no grenade among the children");
    return;
  }
  engine::Component* player = PlayerInstance::Component();
  g->Throw(player ? player->gameObject() : nullptr, engine::Vector3{0, 0, 0}, false, kGrenadeFuse, gameObject(),
           false);
  // Dropping the previous handler first keeps this box at one subscription. Otherwise a second
  // failure with the same grenade would deliver its damage twice for one hit. A negative id means
  // not subscribed.
  if (grenadeHandler_ >= 0) g->VictimHit.Remove(grenadeHandler_);
  grenadeHandler_ = g->VictimHit.Add(
      [self = engine::Ref<Match3MessageBox>(this)](engine::GameObject* source, engine::GameObject* victim,
                                                    const engine::Vector3& position) {
        if (Match3MessageBox* box = self.get()) box->OnGrenadeHit(source, victim, position);
      });
}

// Both delayed calls are scheduled before the hazard is looked up, so the box rearms and its
// countdown sound stops even when no hazard is found.
void Match3MessageBox::FailHazard() {
  if (SoundPlayer* s = sounds_.get()) s->Play(SoundId::MessageBoxCountdown);
  busy_ = true;
  if (engine::ParticleSystem* p = idleParticles.get()) p->Stop();
  PlayParticles(warningParticles.get());
  Invoke("RearmAfterFailure", kRearmSeconds);
  Invoke("StopCountdownSound", kHazardDelay);
  ElectricityEffect* h = hazard_.get();
  if (!h) {
    engine::Debug::LogError("Match3MessageBox '" + name() + "': no electric hazard among the children");
    return;
  }
  // Uses the same delay as StopCountdownSound, so the countdown falls silent as the hazard starts.
  h->StartAfter(kHazardDelay);
  // As with the grenade, the old subscription goes first so that repeated failures don't multiply
  // the damage per touch.
  if (hazardHandler_ >= 0) h->Touched.Remove(hazardHandler_);
  hazardHandler_ = h->Touched.Add([self = engine::Ref<Match3MessageBox>(this)](engine::GameObject* victim,
                                                                               engine::Vector3 position) {
    if (Match3MessageBox* box = self.get()) box->OnHazardHit(victim, position);
  });
}

// Nothing harmful happens here; the box is merely unavailable for kRearmSeconds while its cancel
// particles play.
void Match3MessageBox::CancelWait() {
  busy_ = true;
  if (engine::ParticleSystem* p = idleParticles.get()) p->Stop();
  PlayParticles(cancelParticles.get());
  Invoke("RearmAfterCancel", kRearmSeconds);
}

void Match3MessageBox::FailRearm() {
  if (engine::ParticleSystem* p = idleParticles.get()) p->Stop();
  PlayParticles(warningParticles.get());
  Invoke("RearmAfterFailure", kRearmSeconds);
}

// busy_ is cleared before Rearmed is raised, so a listener can show the prompt or open the puzzle
// straight away.
void Match3MessageBox::RearmAfterCancel() {
  busy_ = false;
  PlayParticles(idleParticles.get());
  StopAndClear(cancelParticles.get());
  engine::Debug::Log("match3: the message box is ready again");
  Rearmed.Invoke(this);
}

// The counterpart of RearmAfterCancel for failures: it clears the warning particles instead, with
// the same order of flag before event.
void Match3MessageBox::RearmAfterFailure() {
  busy_ = false;
  PlayParticles(idleParticles.get());
  StopAndClear(warningParticles.get());
  engine::Debug::Log("match3: the message box is ready again");
  Rearmed.Invoke(this);
}

void Match3MessageBox::StopCountdownSound() {
  if (SoundPlayer* s = sounds_.get()) s->Stop(SoundId::MessageBoxCountdown);
}

void Match3MessageBox::StopAllParticles() {
  StopAndClear(warningParticles.get());
  StopAndClear(idleParticles.get());
  StopAndClear(cancelParticles.get());
}

// A roll of 20 against resistance 5.5 leaves 14.5, cut to 14. A roll of 5 against 8 leaves -3,
// which is raised to 1, so resistance can't turn a hit into healing. A missing resistance counts
// as 0.
DamageInfo Match3MessageBox::DamageFor(int roll, std::optional<float> resistance) {
  float amount = static_cast<float>(roll) - resistance.value_or(0.f);
  if (amount <= 0.f) amount = 1.f;
  DamageInfo hit;
  hit.Amount = static_cast<float>(static_cast<int>(amount));
  hit.IsCritical = false;
  hit.AttackType = kAttackType;
  return hit;
}

void Match3MessageBox::OnGrenadeHit(engine::GameObject*, engine::GameObject* victim, const engine::Vector3& position) {
  if (!victim) return;
  Deliver(victim, position, explosionDamage, victim->GetComponent<LevelledVitals>());
}

void Match3MessageBox::OnHazardHit(engine::GameObject* victim, const engine::Vector3& position) {
  if (!victim) return;
  // The hazard can report the same victim repeatedly, so its vitals are remembered between
  // touches. The lookup is repeated when the victim changes or when no vitals are held, which also
  // covers vitals destroyed in the meantime.
  if (lastVictim_.get() != victim || !lastVitals_) {
    lastVictim_ = victim;
    lastVitals_ = victim->GetComponent<LevelledVitals>();
  }
  Deliver(victim, position, hazardDamage, lastVitals_.get());
}

void Match3MessageBox::Deliver(engine::GameObject* victim, const engine::Vector3& position, const DamageRange& range,
                               LevelledVitals* vitals) {
  // One roll serves both groups of receivers, so the hit reaction and the damage carry the same
  // amount.
  const DamageInfo hit = DamageFor(engine::Random::Range(range.min, range.max),
                                   vitals ? std::optional<float>(vitals->Resistance()) : std::nullopt);
  engine::Ref<engine::GameObject> target(victim);
  for (IHitReceiver* r : victim->GetComponents<IHitReceiver>()) r->OnHit(gameObject(), hit, position);
  // A hit receiver may destroy the victim, so the Ref is checked before its components are queried
  // again.
  if (!target) return;
  for (IDamageReceiver* r : victim->GetComponents<IDamageReceiver>()) r->OnDamaged(gameObject(), hit);
}

void Match3MessageBox::PlayParticles(engine::ParticleSystem* p) {
  if (p) p->Play();
}

void Match3MessageBox::StopAndClear(engine::ParticleSystem* p) {
  // Also removes particles already in the air, in child systems too, whereas the plain Stop used
  // when an outcome begins lets them fade out.
  if (p) p->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

GrenadeExplosive* Match3MessageBox::grenade() const { return grenade_.get(); }
ElectricityEffect* Match3MessageBox::hazard() const { return hazard_.get(); }

// Counts the event's handlers as a whole, including those added by others, and gives 0 without a
// grenade.
size_t Match3MessageBox::grenadeHandlers() const {
  GrenadeExplosive* g = grenade_.get();
  return g ? g->VictimHit.count() : 0;
}
size_t Match3MessageBox::hazardHandlers() const {
  ElectricityEffect* h = hazard_.get();
  return h ? h->Touched.count() : 0;
}

}  // namespace game
