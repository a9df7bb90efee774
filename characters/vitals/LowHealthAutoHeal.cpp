/*
 * Watches one character's health and, once it has stayed low for the delay, spends a reserve item
 * on the team. Awake finds the interface entity among the object's components, and TakeVitals
 * subscribes Rearm to its health changes. Rearm restarts or drops a timed call to HealTeam, which
 * runs HealTeamAsync to take the item and share its points. OnDestroy ends the subscription.
 */
#include "characters/vitals/LowHealthAutoHeal.h"

#include <vector>

#include "characters/PlayerInstance.h"
#include "characters/vitals/HealPool.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "ui/IHudEntity.h"
#include "world/items/PlayerService.h"

namespace game {

void LowHealthAutoHeal::Serialize(engine::Archive& a) {
  a("thresholdPercent", thresholdPercent);
  a("delaySeconds", delaySeconds);
}

void LowHealthAutoHeal::Awake() {
  IHudEntity* entity = nullptr;
  for (engine::Component* c : gameObject()->GetComponents<engine::Component>())
    if ((entity = dynamic_cast<IHudEntity*>(c))) break;
  if (!entity) {
    engine::Debug::LogError("LowHealthAutoHeal.Awake on '" + gameObject()->name() +
                            "': the object shows nothing in the interface (no IHudEntity; null reference)");
    return;
  }
  entity_ = dynamic_cast<engine::Component*>(entity);
  TakeVitals();
}

void LowHealthAutoHeal::Start() {
  // Asks again only if Awake got no vitals, so the health handler is never added twice.
  if (!vitals_) TakeVitals();
}

void LowHealthAutoHeal::TakeVitals() {
  auto* entity = dynamic_cast<IHudEntity*>(entity_.get());
  if (!entity) return;
  vitals_ = entity->Vitals();
  // The handler captures this, so it must be removed before the component goes; the returned id is
  // kept for that.
  if (LevelledVitals* v = vitals_.get()) healthHandler_ = v->AddHealthChanged([this](float) { Rearm(); });
}

void LowHealthAutoHeal::OnDestroy() {
  if (LevelledVitals* v = vitals_.get(); v && healthHandler_) v->HealthChanged.Remove(healthHandler_);
  healthHandler_ = 0;
}

bool LowHealthAutoHeal::IsLow() const {
  const LevelledVitals* v = vitals_.get();
  if (!v) return false;
  const float percent = v->HealthPercent();
  // With a threshold of 40, 39.9 is low but 40 is not, and neither is 0, so an emptied character
  // starts no heal.
  return percent > 0.f && percent < static_cast<float>(thresholdPercent);
}

void LowHealthAutoHeal::Rearm() {
  // Cancelling first leaves at most one pending call: with a 5 second delay, low changes at 0 and
  // 3 seconds give one heal at 8.
  CancelPending();
  if (IsLow()) Invoke("HealTeam", delaySeconds);
}

void LowHealthAutoHeal::CancelPending() { CancelInvoke("HealTeam"); }

void LowHealthAutoHeal::HealTeam() { engine::Forget(HealTeamAsync(engine::Ref<LowHealthAutoHeal>(this))); }

engine::Task<> LowHealthAutoHeal::HealTeamAsync(engine::Ref<LowHealthAutoHeal> self) {
  LowHealthAutoHeal* heal = self.get();
  // Health is checked again because HealTeam can also be called by name, without going through
  // Rearm.
  if (!heal || !heal->IsLow()) co_return;
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  IPlayerController* player = PlayerInstance::Controller();
  if (!items || !player) {
    engine::Debug::LogError(std::string("LowHealthAutoHeal.HealTeam: no ") + (!items ? "PlayerService" : "player") +
                            " (null reference)");
    co_return;
  }
  std::optional<InventorySlotModel> taken = items->TakeReserveKept();
  if (!taken) co_return;  // nothing in the reserve
  if (!taken->amount()) {
    engine::Debug::LogError("LowHealthAutoHeal.HealTeam: the reserve item has no amount (null reference)");
    co_return;
  }
  HealPool pool(taken->amount()->max);
  // The item has already left the reserve when this wait begins, and nothing after it touches the
  // component, which may be destroyed meanwhile.
  std::vector<engine::Ref<LevelledVitals>> team = co_await player->GetTeamVitalsAsync();
  pool.Distribute(team);
}

}  // namespace game
