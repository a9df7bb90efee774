/*
 * Turns a collision with the player into a timed dig and clears up after it, whether it completes
 * or is broken off. OnCollisionEnter checks the player and the item, freezes the player, listens
 * for state changes and starts the coroutine. From there control ends either in
 * OnPlayerStateChanged, which stops the routine and frees the player, or in FinishDigging, which
 * spends the item and destroys the object. digging_ marks a dig in progress, while handlerId_ is
 * meaningful only together with diggingPlayer_, the player it was registered on.
 */
#include "world/objects/ShovelDigSpot.h"

#include <algorithm>

#include "audio_fx/RubbleShovelSounds.h"
#include "characters/PlayerController.h"
#include "core/EventsMonitorHub.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "world/items/PlayerService.h"

namespace game {

namespace {
// Runs a frame after the heap is gone, when its colliders no longer block the way.
void AnnounceWayOpened() { GameEvents::NavigationChanged.Raise(); }
}  // namespace

void ShovelDigSpot::Serialize(engine::Archive& a) { a("requiredKind", requiredKind); }

// Only direct children present now become pieces; one added later is not dug. Clearing first keeps
// a repeated call from listing pieces twice.
void ShovelDigSpot::Awake() {
  shovelSounds_ = GetComponent<RubbleShovelSounds>();
  rubblePieces_.clear();
  engine::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) rubblePieces_.emplace_back(t->GetChild(i)->gameObject());
}

// The registered callback holds a bare this pointer, so it must be gone before the component is.
void ShovelDigSpot::OnDestroy() { RemoveHandler(); }

// Can be called repeatedly: once the id is reset, further calls do nothing. If the player no
// longer exists, the id is simply dropped.
void ShovelDigSpot::RemoveHandler() {
  if (!handlerId_) return;
  if (PlayerController* p = diggingPlayer_.get()) p->RemoveStateChanged(*handlerId_);
  handlerId_.reset();
}

void ShovelDigSpot::OnCollisionEnter(const engine::Collision& collision) {
  if (digging_) return;
  engine::GameObject* other = collision.gameObject();
  if (!TagHelper::IsPlayer(other)) return;
  PlayerController* player = other->GetComponent<PlayerController>();
  if (!player) {
    engine::Debug::LogError("ShovelDigSpot on '" + gameObject()->name() + "': the player has no PlayerController (null reference)");
    return;
  }
  // A leftover id belongs to the player still in diggingPlayer_, so it has to be removed before
  // that reference is overwritten.
  RemoveHandler();
  diggingPlayer_ = player;
  // Leaving here keeps digging_ false, so a later collision checks for the item again.
  if (!HasRequiredItem()) return;
  digging_ = true;
  engine::Debug::Log("rubble: " + other->name() + " digs at " + gameObject()->name());
  engine::Vector3 at = transform()->position();
  // Only the horizontal position is kept: a heap at (3, 2, 5) gives the target (3, 0, 5).
  at.y = 0.0f;
  player->FaceAndFreeze(at, false);
  // Registered before SetState; if the switch to digging is reported back, OnPlayerStateChanged
  // ignores it.
  handlerId_ = player->AddStateChanged([this](int state) { OnPlayerStateChanged(state); });
  player->SetState(PlayerController::kDigging);
  StartDigRoutine();
}

bool ShovelDigSpot::HasRequiredItem() const {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("ShovelDigSpot.HasRequiredItem: no PlayerService");
    return false;
  }
  return items->HasItem(requiredKind, nullptr);
}

void ShovelDigSpot::OnPlayerStateChanged(int state) {
  if (state == PlayerController::kDigging || state == PlayerController::kStanding) return;
  engine::Debug::Log("rubble: digging at " + gameObject()->name() + " stopped");
  // The routine stops first so no further piece vanishes, and the handler goes before Unfreeze so
  // that a state change caused by Unfreeze cannot re-enter here. digging_ is cleared last, which
  // makes the heap ready for a new collision.
  StopDigRoutine();
  RemoveHandler();
  if (PlayerController* p = diggingPlayer_.get()) p->Unfreeze();
  digging_ = false;
}

void ShovelDigSpot::SortPieces() {
  std::stable_sort(rubblePieces_.begin(), rubblePieces_.end(),
                   [](const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b) {
                     const engine::GameObject* ga = a.get();
                     const engine::GameObject* gb = b.get();
                     // Two missing pieces compare as equal, as a strict ordering requires. Heights
                     // 1, missing, 3 sort to 3, 1, missing.
                     if (!ga || !gb) return ga && !gb;  // pieces already gone go last
                     return ga->transform()->position().y > gb->transform()->position().y;
                   });
}

void ShovelDigSpot::StopDigRoutine() {
  if (!digRoutine_) return;
  StopCoroutine(digRoutine_);
  digRoutine_ = {};
}

// Sorting comes before the start because DigRoutine walks the vector by index, and reordering it
// midway would skip or repeat pieces. Stopping any earlier routine keeps a single one running.
void ShovelDigSpot::StartDigRoutine() {
  SortPieces();
  StopDigRoutine();
  // The name must match the one registered in Reflect.
  digRoutine_ = StartCoroutine("DigRoutine");
}

engine::IEnumerator ShovelDigSpot::DigRoutine() {
  for (size_t i = 0; i < rubblePieces_.size(); ++i) {
    engine::GameObject* piece = rubblePieces_[i].get();
    // Pieces cleared before an interruption cost no time: with 5 pieces, 2 of them inactive, the
    // dig lasts about 0.6 s.
    if (!piece || !piece->activeSelf()) continue;
    if (RubbleShovelSounds* s = shovelSounds_.get()) s->PlayDig();
    else engine::Debug::LogError("ShovelDigSpot on '" + gameObject()->name() + "': no RubbleShovelSounds (null reference)");
    co_await engine::WaitForSeconds{kPieceSeconds};
    // The reference is read again because the piece may have been destroyed during the wait.
    if (engine::GameObject* still = rubblePieces_[i].get()) still->SetActive(false);
  }
  // The handle is dropped before finishing, so a StopDigRoutine call made from there finds nothing
  // to stop.
  digRoutine_ = {};
  FinishDigging();
}

void ShovelDigSpot::FinishDigging() {
  if (PlayerController* p = diggingPlayer_.get()) {
    p->PlayIdleVariant();
    RemoveHandler();
    p->Unfreeze();
  } else {
    engine::Debug::LogError("ShovelDigSpot.FinishDigging on '" + gameObject()->name() + "': no digging player (null reference)");
  }
  // The item is spent and the dig reported only while digging_ is still set; the object is
  // destroyed in either case.
  if (digging_) {
    digging_ = false;
    engine::Debug::Log("rubble: " + gameObject()->name() + " dug away");
    if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->UseItem(requiredKind);
    else engine::Debug::LogError("ShovelDigSpot.FinishDigging: no PlayerService");
    ReportDug();
    GameplayEventHub::ObjectInteracted.Raise(kInteraction);
  }
  // A free function needs nothing from this component, which the Destroy below takes away.
  MainThreadDispatcher::Enqueue(&AnnounceWayOpened);
  Destroy(gameObject());
}

void ShovelDigSpot::ReportDug() {
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("ShovelDigSpot.ReportDug: no EventsMonitorHub");
    return;
  }
  if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) {
    lines->Show(kDugLine);
    lines->Show(kDugSecondLine);
  }
}

}  // namespace game
