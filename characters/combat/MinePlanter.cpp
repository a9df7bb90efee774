/*
 * Plants a mine in a selected body after a timed hold and ends its lure when a mine explodes.
 * TrySelect chooses the host, StartHold runs HoldRoutine as a coroutine on it, and Plant fires the
 * mine, queues the host and uses up one item. OnMineExploded later takes hosts from the front of
 * that queue. StateChanged reports 1 for a selection, 2 for a started hold, 3 for a planted mine
 * and 0 for a deselection.
 */
#include "characters/combat/MinePlanter.h"

#include <string>

#include "characters/ai/MonsterLureZone.h"
#include "characters/projectiles/ProjectileAttackDefinition.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "world/items/PlayerService.h"

namespace game {

// Both the coroutine and the explosion handler use this object, so neither may outlive it.
MinePlanter::~MinePlanter() {
  StopHoldRoutine();
  if (ProjectileAttackDefinition* asset = mineAsset_.get(); asset && explodedHandler_)
    asset->BodyExploded.Remove(explodedHandler_);
}

// Looked up at each use: the layer table may be loaded after the first one.
int MinePlanter::PlantMask() { return engine::LayerMask::GetMask(kPlantLayer); }

void MinePlanter::Init(engine::GameObject* owner, ProjectileAttackDefinition* mineAsset, int mineLayer, int lureMask) {
  owner_ = owner;
  mineAsset_ = mineAsset;
  mineLayer_ = mineLayer;
  lureMask_ = lureMask;
}

void MinePlanter::Enable(float lureRadius) {
  lureRadius_ = lureRadius;
  enabled_ = true;
}

bool MinePlanter::HasMineItem() {
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  return items && items->HasItem(ItemKind::Grenade, nullptr);
}

bool MinePlanter::CanPlant() const { return enabled_ && HasMineItem(); }

bool MinePlanter::TrySelect(engine::GameObject* object) {
  if (!CanPlant() || !engine::IsAlive(object)) return false;
  const int layer = object->layer();
  if (layer < 0 || layer > 31 || (static_cast<unsigned>(PlantMask()) & (1u << layer)) == 0) return false;
  MonsterLureZone* zone = object->GetComponent<MonsterLureZone>();
  if (!zone) {
    engine::Debug::LogError("MinePlanter.TrySelect: '" + object->name() + "' lies on the plant layer without a "
                            "MonsterLureZone");
    return false;
  }
  // An active zone also drops the earlier selection, while the other refusals leave it in place.
  if (zone->active()) {
    host_ = nullptr;
    return false;
  }
  host_ = zone;
  StateChanged.Invoke(1);
  return true;
}

void MinePlanter::StartHold(std::function<void(bool)> progress) {
  if (holding_ && running_) return;
  if (!CanPlant()) return;
  MonsterLureZone* host = host_.get();
  if (!host || host->active()) return;
  // Set before the coroutine starts, because HoldRoutine ends as soon as it finds either flag
  // false.
  holding_ = running_ = true;
  StopHoldRoutine();
  progress_ = std::move(progress);
  // Remembered apart from host_, which may change or be cleared, so that StopHoldRoutine stops the
  // coroutine on the object that started it.
  routineHost_ = host;
  routine_ = host->StartCoroutine(HoldRoutine());
}

engine::IEnumerator MinePlanter::HoldRoutine() {
  float elapsed = 0.f;
  if (!host_) co_return;
  if (progress_) progress_(true);
  StateChanged.Invoke(2);
  while (true) {
    if (!holding_ || !running_) co_return;
    // Tested before the frame's time is added, and strictly: a total equal to kHoldSeconds waits
    // one more frame.
    if (elapsed > kHoldSeconds) break;
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // Cleared before Plant, so the callbacks it raises find no hold in progress.
  running_ = holding_ = false;
  Plant();
}

void MinePlanter::StopHoldRoutine() {
  if (MonsterLureZone* host = routineHost_.get(); host && routine_) host->StopCoroutine(routine_);
  routine_ = {};
  routineHost_ = nullptr;
}

void MinePlanter::Plant() {
  if (progress_) progress_(false);
  MonsterLureZone* host = host_.get();
  ProjectileAttackDefinition* asset = mineAsset_.get();
  if (!host || !asset) {
    if (!asset) engine::Debug::LogError("MinePlanter.Plant: the player's attack is not a grenade asset; no mine");
    return;
  }
  const engine::Collider* body = host->GetComponent<engine::Collider>();
  if (!body) {
    engine::Debug::LogError("MinePlanter.Plant: the corpse '" + host->name() + "' has no collider to plant in");
    return;
  }
  const bool fired = asset->Fire(owner_.get(), body->bounds().center(), engine::Quaternion::identity(),
                                 engine::Vector3::zero(), mineLayer_, true);
  // Nothing has been spent or lured up to here, so a failed shot costs no item and keeps the
  // selection.
  if (!fired) return;
  // One subscription serves all planted mines; a second would release two lures for one explosion.
  if (!explodedHandler_)
    explodedHandler_ = asset->BodyExploded.Add([this](ProjectileAttackDefinition* a) { OnMineExploded(a); });
  lures_.emplace_back(host);
  host->Lure(lureRadius_, lureMask_);
  engine::Debug::Log("mine: planted in " + host->name() + ", " + std::to_string(host->lured().size()) +
                     " monster(s) lured");
  if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->UseItem(ItemKind::Grenade);
  host_ = nullptr;
  StateChanged.Invoke(3);
}

// Matches explosions to lures by age: with mines in A and then B, the first explosion releases A.
// Hosts that no longer exist are dropped from the front first, so they do not use up an explosion.
void MinePlanter::OnMineExploded(ProjectileAttackDefinition* asset) {
  while (!lures_.empty() && !lures_.front()) lures_.pop_front();
  if (!lures_.empty()) {
    MonsterLureZone* zone = lures_.front().get();
    lures_.pop_front();
    // Released before the corpse is destroyed, since the zone sits on that object or beneath it.
    zone->Release();
    engine::Debug::Log("mine: " + zone->name() + "'s mine went off; its lure is released and the body removed");
    engine::Rigidbody* corpse = zone->GetComponent<engine::Rigidbody>();
    if (!corpse) corpse = zone->GetComponentInParent<engine::Rigidbody>();
    if (corpse) engine::Object::Destroy(corpse->gameObject());
  }
  if (lures_.empty() && asset && explodedHandler_) {
    asset->BodyExploded.Remove(explodedHandler_);
    // Zero marks the handler as absent, which lets the next Plant subscribe again.
    explodedHandler_ = 0;
  }
}

// Leaves host_ and holding_ as they are; StartHold refuses only when both flags are set, so the
// hold can begin again on the same body, from zero.
void MinePlanter::CancelHold() {
  if (!running_) return;
  StopHoldRoutine();
  running_ = false;
}

void MinePlanter::Deselect() {
  // Raised even when nothing is selected, so listeners may hear 0 repeatedly.
  StateChanged.Invoke(0);
  if (!host_) return;
  StopHoldRoutine();
  holding_ = false;
  running_ = false;
  host_ = nullptr;
}

}  // namespace game
