/*
 * Moves an item through hidden, revealed and collected. Awake gathers the model, its data,
 * animator and effects from the prefab's display; the trigger methods then switch the reveal on
 * and off, with a delayed HideWhenHidden finishing the hiding. Collect offers the item to
 * PlayerService and, on success, sets collected_, which silences the trigger methods, before it
 * reports, records and removes the prefab. Narration, hint and message numbers all come from one
 * table looked up by kind.
 */
#include "world/items/DiscoveryItem.h"

#include "audio_fx/DiscoveryItemSounds.h"
#include "core/EventsMonitorHub.h"
#include "core/GameServices.h"
#include "core/GameplayEventHub.h"
#include "core/ISpawnHook.h"
#include "core/InGameMessageService.h"
#include "core/OneTimeHintService.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "world/items/DiscoveryItemData.h"
#include "world/items/DiscoveryItemDisplay.h"
#include "world/items/ItemCollectionId.h"
#include "world/items/PlayerService.h"

namespace game {

namespace {

// The hint and message are optional because 0 is a real number here: a Grenade has hint 0, while
// an empty value means that nothing is shown.
struct KindRow {
  ItemKind kind;
  int line;
  std::optional<int> hint;
  std::optional<int> message;
};
constexpr KindRow kRows[] = {
    {ItemKind::StarterPrimary, 1, 10, 8}, {ItemKind::UpgradePrimary, 2, 3, 9},
    {ItemKind::ReserveKept, 33, {}, {}},  {ItemKind::FireExtinguisher, 33, {}, {}},
    {ItemKind::Key, 0, 2, {}},            {ItemKind::Grenade, 3, 0, 4},
    {ItemKind::Shovel, 4, 9, 6},          {ItemKind::Hammer, 6, 1, 5},
    {ItemKind::LockedPrimary, 7, {}, {}},
};
constexpr KindRow kOtherRow = {ItemKind::None, 33, {}, {}};

const KindRow& RowOf(ItemKind kind) {
  for (const KindRow& row : kRows)
    if (row.kind == kind) return row;
  return kOtherRow;
}

}  // namespace

int DiscoveryItem::NarrationLine(ItemKind kind) { return RowOf(kind).line; }
std::optional<int> DiscoveryItem::CollectionHint(ItemKind kind) { return RowOf(kind).hint; }
std::optional<int> DiscoveryItem::CollectionMessage(ItemKind kind) { return RowOf(kind).message; }

void DiscoveryItem::Serialize(engine::Archive& a) {
  DiscoveryItemState::Serialize(a);
  a("narrated", narrated);
  a("animatorController", animatorController);
  a("revealParameter", revealParameter);
  a("revealEffectPath", revealEffectPath);
  a("hideSeconds", hideSeconds);
}

void DiscoveryItem::Awake() {
  prefabRoot_ = GetComponentInParent<DiscoveryItemDisplay>(true);
  sounds_ = GetComponentInParent<DiscoveryItemSounds>(true);
  DiscoveryItemDisplay* root = prefabRoot_.get();
  // Without a display or model the remaining setup is skipped. itemData_ then stays empty, so a
  // later Collect logs an error and returns before offering anything.
  if (!root || !root->model) {
    engine::Debug::LogError("DiscoveryItem on '" + gameObject()->name() +
                            "': Required field. Assign Item to discover. (null reference)");
    return;
  }
  engine::GameObject* model = root->model.get();
  itemData_ = model->GetComponent<DiscoveryItemData>();
  if (!itemData_) engine::Debug::LogError("DiscoveryItem on '" + gameObject()->name() + "': the item has no item data");
  engine::Animator* animator = model->GetComponent<engine::Animator>();
  // The reveal is driven through an animator on the model, so a model without one gets it here. An
  // existing controller is replaced only when one is authored.
  if (!animator) animator = model->AddComponent<engine::Animator>();
  if (animatorController) animator->set_runtimeAnimatorController(animatorController.get());
  itemAnimator_ = animator;
  if (engine::GameObject* fx = root->effect.get()) {
    collectEffect_ = fx->GetComponent<engine::ParticleSystem>();
    // The path is looked up below the effect object. If no child matches, revealEffect_ stays
    // empty and the reveal goes on without particles.
    if (engine::Transform* child = fx->transform()->Find(revealEffectPath))
      revealEffect_ = child->GetComponent<engine::ParticleSystem>();
  } else {
    engine::Debug::LogError("DiscoveryItem on '" + gameObject()->name() + "': Required field. Assign fx. (null reference)");
  }
}

// Reads through the display each time, so callers get null once the display or the model is gone
// and have to check for it.
engine::GameObject* DiscoveryItem::Model() const {
  DiscoveryItemDisplay* root = prefabRoot_.get();
  return root ? root->model.get() : nullptr;
}

bool DiscoveryItem::IsPlayer(engine::Collider* other) const {
  return other && other->gameObject() && other->gameObject()->CompareTag(TagHelper::kPlayerTag);
}

void DiscoveryItem::OnTriggerEnter(engine::Collider* other) {
  // playerInside lets a reveal start once per visit; OnTriggerExit clears it, so coming back
  // reveals the item again.
  if (collected_ || playerInside || !IsPlayer(other)) return;
  ReportDiscovery();
  playerInside = true;
  undiscovered = false;
  if (DiscoveryItemSounds* s = sounds_.get()) {
    s->Reveal();
  }
  if (engine::ParticleSystem* fx = revealEffect_.get()) fx->Play(true);
  // Stops a hide still pending from the last exit. With hideSeconds at 0.5, a player back after
  // 0.3 seconds would otherwise have the old call fire during the new reveal.
  CancelInvoke("HideWhenHidden");
  // The model is activated before the parameter is set, because the animator sits on the model.
  if (engine::GameObject* model = Model()) model->SetActive(true);
  if (engine::Animator* a = itemAnimator_.get()) a->SetFloat(revealParameter, kRevealed);
  engine::Debug::Log("pickup: " + gameObject()->name() + " revealed");
}

void DiscoveryItem::OnTriggerExit(engine::Collider* other) {
  if (collected_ || !playerInside || !IsPlayer(other)) return;
  playerInside = false;
  if (DiscoveryItemSounds* s = sounds_.get()) s->Hide();
  if (engine::Animator* a = itemAnimator_.get()) a->SetFloat(revealParameter, kHidden);
  if (engine::ParticleSystem* fx = revealEffect_.get()) fx->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  // The model stays active for now so that the hide animation can be seen; HideWhenHidden
  // deactivates it after the delay.
  Invoke("HideWhenHidden", hideSeconds);
}

void DiscoveryItem::ReportDiscovery() {
  if (narrated) return;
  narrated = true;
  const ItemKind kind = itemData_ ? itemData_->kind : ItemKind::None;
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  if (!hub) {
    engine::Debug::LogError("DiscoveryItem.ReportDiscovery: there is no EventsMonitorHub (null reference)");
    return;
  }
  if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) lines->Show(NarrationLine(kind));
}

void DiscoveryItem::HideWhenHidden() {
  engine::Animator* a = itemAnimator_.get();
  engine::GameObject* model = Model();
  // The exact float comparison works because OnTriggerExit writes this same constant. A parameter
  // back at 1 means the item was revealed again, and the model stays.
  if (a && model && a->GetFloat(revealParameter) == kHidden) model->SetActive(false);
}

// The id component sits on the model, so this has to run before Collect destroys it. A model
// without one is simply not recorded.
void DiscoveryItem::RecordCollected() {
  engine::GameObject* model = Model();
  if (ItemCollectionId* id = model ? model->GetComponent<ItemCollectionId>() : nullptr) id->MarkFound();
}

void DiscoveryItem::PublishHint(ItemKind kind) {
  const std::optional<int> hint = CollectionHint(kind);
  // Tests whether a hint exists, not its value, so hint 0 still gets through.
  if (!hint) return;
  auto* hints = dynamic_cast<OneTimeHintService*>(GameServices::Get(GameServiceId::OneTimeHints));
  if (!hints) {
    engine::Debug::LogError("DiscoveryItem.PublishHint: there is no OneTimeHintService (null reference)");
    return;
  }
  hints->ShowOnce(OneTimeHint{*hint});
}

void DiscoveryItem::SayCollectedMessage(ItemKind kind) {
  const std::optional<int> message = CollectionMessage(kind);
  if (!message) return;
  InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get();
  if (!messages) {
    engine::Debug::LogError("DiscoveryItem.SayCollectedMessage: there is no InGameMessageService (null reference)");
    return;
  }
  messages->Say(*message, {});
}

void DiscoveryItem::Collect() {
  if (collected_) return;
  DiscoveryItemData* data = itemData_.get();
  if (!data) {
    engine::Debug::LogError("DiscoveryItem.Collect on '" + gameObject()->name() + "': the item has no item data");
    return;
  }
  // Kind and count are copied first, since the event, hint and message need the kind after the
  // item has been handed over.
  const ItemKind kind = data->kind;
  const int count = data->count;
  // The whole prefab goes: its root holds the display, the model and this trigger.
  engine::GameObject* root = prefabRoot_ ? prefabRoot_->gameObject() : gameObject();
  for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
    if (auto* hook = dynamic_cast<ISpawnHook*>(c)) {
      hook->Detach();
      break;
    }
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    engine::Debug::LogError("DiscoveryItem.Collect: there is no PlayerService (null reference)");
    return;
  }
  if (!items->AddItem(kind, count)) return;  // refused: the item stays and nothing is reported
  // Set before the event is raised, so a handler that calls Collect again returns at once and the
  // item is not added twice.
  collected_ = true;
  GameplayEventHub::ItemCollected.Raise(static_cast<int>(kind));
  RecordCollected();
  engine::Debug::Log("pickup: " + root->name() + " taken (" + std::string(engine::EnumToString(kind)) + ")");
  if (engine::ParticleSystem* fx = collectEffect_.get()) fx->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  if (engine::GameObject* model = Model()) engine::Object::Destroy(model);
  engine::Object::Destroy(root);
  // Both calls are static and use only the kind, so they do not depend on the objects just given
  // up for destruction.
  PublishHint(kind);
  SayCollectedMessage(kind);
}

}  // namespace game
