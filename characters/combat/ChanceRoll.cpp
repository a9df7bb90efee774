/*
 * Roll filters an inventory change at once, then queues a task that shows the message, cues the
 * owner and adds the item back. The task captures its values and not the ChanceRoll, so it does
 * not depend on that object still existing.
 */
#include "characters/combat/ChanceRoll.h"

#include "core/GameServices.h"
#include "core/LocalizationService.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/core/Component.h"
#include "engine/math/Random.h"
#include "ui/InGameMessageArgs.h"
#include "ui/UiPanelService.h"
#include "world/items/PlayerService.h"

namespace game {

ChanceRoll::ChanceRoll(float percent, engine::Component* owner) : chance_(percent / 100.f), owner_(owner) {}

void ChanceRoll::Roll(const InventoryChange& change) {
  // A percent of 25 is stored as 0.25: a draw of 0.25 goes on, 0.26 stops here.
  if (engine::Random::value() > chance_) return;
  if (change.kind != ItemKind::UpgradePrimary && change.kind != ItemKind::Grenade) return;
  std::shared_ptr<ItemAmount> amount = change.amount;
  // The amount is shared with the queued task, which sets forceReplace on it, so a later change
  // carrying the same amount is not handed back again.
  if (!amount || amount->forceReplace) return;
  const ItemKind kind = change.kind;
  engine::Ref<engine::Component> owner = owner_;
  MainThreadDispatcher::Enqueue([kind, amount, owner] {
    auto* localization = dynamic_cast<LocalizationService*>(GameServices::Get(GameServiceId::Localization));
    const std::string text = localization ? localization->Translate(kMessageKey) : std::string(kMessageKey);
    if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get())
      panels->Open(kMessagePanel, std::any(InGameMessageArgs{1, text}));
    // The weak reference gives null if the owner was destroyed while the task waited; the item is
    // returned all the same.
    if (auto* o = dynamic_cast<IChanceRollOwner*>(owner.get())) o->PlayAction();
    amount->max = amount->count;
    amount->forceReplace = true;
    if (PlayerService* items = ServiceLocator<PlayerService>::Get()) items->AddItem(kind, *amount);
  });
}

}  // namespace game
