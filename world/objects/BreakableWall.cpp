/*
 * Runs one wall's hammering on two flags, hammering_ and broken_. A collision passes the item and
 * player checks and reaches StartHammering, which listens to the player's state, and
 * ScheduleBreak, which starts a timer. Then either the timer runs Break and FinishBreak, or a
 * state change or the end of the contact calls the break off. The subscription is tracked in
 * handlerId_, and each of these endings goes through RemoveHandler, so the player does not keep
 * calling a wall that is finished or destroyed.
 */
#include "world/objects/BreakableWall.h"

#include "audio_fx/HammerWallSounds.h"
#include "characters/PlayerController.h"
#include "core/EventsMonitorHub.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Dust.h"
#include "engine/fracture/Rigid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "input_camera/CameraShake.h"
#include "world/items/PlayerService.h"

namespace game {

namespace {
void Missing(const BreakableWall& wall, const std::string& what) {
  engine::Debug::LogError("BreakableWall on '" + wall.gameObject()->name() + "': no " + what + " (null reference)");
}
}  // namespace

void BreakableWall::Serialize(engine::Archive& a) {
  a("lifeTime", lifeTime);
  a("requiredKind", requiredKind);
}

void BreakableWall::Awake() {
  wallRigid_ = GetComponentInChildren<engine::Rigid>(true);
  wallSounds_ = GetComponentInParent<HammerWallSounds>(true);
}

void BreakableWall::Start() { currentPlayer_ = PlayerController::GetInstance(); }

void BreakableWall::OnDestroy() { RemoveHandler(); }

// Can be called at any time and repeatedly: an empty handlerId_ means nothing is subscribed. If
// the player is already gone, the id is simply forgotten.
void BreakableWall::RemoveHandler() {
  if (!handlerId_) return;
  if (PlayerController* p = currentPlayer_.get()) p->RemoveStateChanged(*handlerId_);
  handlerId_.reset();
}

void BreakableWall::OnCollisionEnter(const engine::Collision& collision) {
  // Further contacts during a session would restart the timer, and a broken wall has nothing left
  // to break.
  if (hammering_ || broken_) return;
  StartHammeringOnContact(collision);
}

void BreakableWall::StartHammeringOnContact(const engine::Collision& collision) {
  if (!HasRequiredItem()) return;
  StartHammeringOnPlayerContact(collision);
}

void BreakableWall::StartHammeringOnPlayerContact(const engine::Collision& collision) {
  if (!TagHelper::IsPlayer(collision.gameObject())) return;
  StartHammering();
  ScheduleBreak();
}

// A null owner asks about every row, so a hammer carried by a team member counts as well. A
// missing service is logged and treated as having no hammer.
bool BreakableWall::HasRequiredItem() const {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("BreakableWall.HasRequiredItem: no PlayerService");
    return false;
  }
  return items->HasItem(requiredKind, nullptr);
}

void BreakableWall::StartHammering() {
  PlayerController* player = currentPlayer_.get();
  if (!player) {
    Missing(*this, "player");
    return;
  }
  // Aims at the centre of the rendered bounds when there is a renderer, since the transform's
  // origin may lie elsewhere in the mesh. The height is then set to zero.
  engine::Vector3 look = transform()->position();
  if (auto* r = GetComponent<engine::Renderer>()) look = r->bounds().center();
  look.y = 0.0f;
  hammering_ = true;
  engine::Debug::Log("wall: " + player->gameObject()->name() + " hammers at " + gameObject()->name());
  player->FaceAndFreeze(look, false);
  // Drops an earlier subscription first; overwriting its id would leave a handler that could no
  // longer be removed.
  RemoveHandler();
  handlerId_ = player->AddStateChanged([this](int state) { OnPlayerStateChanged(state); });
  player->SetState(PlayerController::kHammering);
}

void BreakableWall::ScheduleBreak() {
  // Clears a timer that is still pending, so lifeTime counts in full from the latest start. The
  // string must match the name registered in Reflect.
  CancelInvoke("Break");
  Invoke("Break", lifeTime);
}

void BreakableWall::OnPlayerStateChanged(int state) {
  // The subscription is made before SetState, so the wall may hear its own change to hammering;
  // that and standing leave the session running.
  if (state == PlayerController::kHammering || state == PlayerController::kStanding) return;
  engine::Debug::Log("wall: hammering at " + gameObject()->name() + " stopped");
  CancelInvoke("Break");
  RemoveHandler();
  if (PlayerController* p = currentPlayer_.get()) p->Unfreeze();
  hammering_ = false;
  // Forgotten with the session, so the next one looks up the dust on the hammer used then.
  dustEmitter_ = nullptr;
}

void BreakableWall::OnTriggerEnter(engine::Collider* other) {
  if (!hammering_ || !other) return;
  HammerHit(other->gameObject());
}

void BreakableWall::HammerHit(engine::GameObject* hitter) {
  if (!hitter || !hitter->CompareTag(kHammerTag)) return;
  PlayHitSound();
  ShakeThrottled();
  EmitDust(hitter);
}

void BreakableWall::ShakeThrottled() {
  // Uses real time, so slowing or pausing the game clock does not stretch the spacing. After a
  // shake at 10.0 s, hits at 10.6 and 11.0 are skipped and one at 11.1 shakes again. The time is
  // stored after a successful shake, so a missing camera does not start the wait.
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (lastShakeTime_ && now - *lastShakeTime_ <= kShakeSpacingSeconds) return;
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr;
  if (!shake) {
    Missing(*this, "camera shake");
    return;
  }
  shake->Shake(kShakeKind);
  lastShakeTime_ = now;
}

void BreakableWall::EmitDust(engine::GameObject* hitter) {
  // Looked up on the first hit and reused for later ones, until the session ends or the dust
  // object is destroyed.
  if (!dustEmitter_.get() && hitter) dustEmitter_ = hitter->GetComponentInChildren<engine::Dust>();
  if (engine::Dust* d = dustEmitter_.get()) d->Emit();
  else Missing(*this, "dust on the hammer");
}

void BreakableWall::OnCollisionExit(const engine::Collision& collision) {
  if (!TagHelper::IsPlayer(collision.gameObject())) return;
  PlayerController* p = currentPlayer_.get();
  // A contact lost while the freeze is still pending does not count as leaving, so the session and
  // its timer go on.
  if (p && p->freezePending()) return;
  StopHammering();
  CancelInvoke("Break");
}

void BreakableWall::Break() {
  if (broken_) return;
  PlayBreakSound();
  // Unsubscribes before demolition and the idle animation, so state changes they cause are not
  // taken for the player breaking off.
  RemoveHandler();
  if (engine::Rigid* r = wallRigid_.get()) r->Demolish();
  else Missing(*this, "Rigid");
  broken_ = true;
  // Read again after Demolish, through the reference, because the fragment count exists only from
  // then on and the Rigid may be gone.
  engine::Rigid* rigid = wallRigid_.get();
  engine::Debug::Log("wall: " + gameObject()->name() + " broken into " +
                     std::to_string(rigid ? rigid->fragments().size() : 0) + " pieces; the way through is open");
  FinishBreak();
}

void BreakableWall::FinishBreak() {
  // No owner is given, matching HasRequiredItem, so the hammer may come out of any row.
  if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->UseItem(requiredKind);
  else engine::Debug::LogError("BreakableWall.FinishBreak: no PlayerService");
  GameEvents::NavigationChanged.Raise();
  StopHammering();
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("BreakableWall.FinishBreak: no EventsMonitorHub");
    return;
  }
  if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) {
    lines->Show(kBrokenLine);
    lines->Show(kBrokenSecondLine);
  }
}

// Shared by the finished break and by leaving the wall. It does not touch the timer, so a caller
// that abandons the break must cancel it as well.
void BreakableWall::StopHammering() {
  RemoveHandler();
  if (PlayerController* p = currentPlayer_.get()) {
    p->Unfreeze();
    p->PlayIdleVariant();
  }
  hammering_ = false;
  dustEmitter_ = nullptr;
}

void BreakableWall::PlayHitSound() {
  if (HammerWallSounds* s = wallSounds_.get()) s->PlayHit();
  else Missing(*this, "HammerWallSounds");
}

void BreakableWall::PlayBreakSound() {
  if (HammerWallSounds* s = wallSounds_.get()) s->PlayBreak();
  else Missing(*this, "HammerWallSounds");
}

// Unsubscribes while the reference still points to the player; clearing it first would leave the
// handler behind.
void BreakableWall::ForgetPlayer() {
  RemoveHandler();
  currentPlayer_ = nullptr;
}

}  // namespace game
