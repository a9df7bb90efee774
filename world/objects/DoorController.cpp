/*
 * Opens, closes and guards a door. The trigger callbacks keep a list of occupants and either open
 * the door for tag groups or register it with the player's proximity sensor; the door closes after
 * a delay once the last occupant has left. Refresh is the checked way in: it tries blockState and
 * the key, then either opens or explains the refusal. Open and Close both set isOpen_ and restart
 * MoveRoutine, which reads that flag to choose its direction. Hits run separately, counting down
 * hitPoints_ and telling the death listeners.
 */
#include "world/objects/DoorController.h"

#include <algorithm>

#include "audio_fx/DoorSounds.h"
#include "core/EventsMonitorHub.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "world/items/PlayerService.h"
#include "world/objects/DoorProximitySensor.h"

namespace game {

namespace {
void NoService(const char* step, const char* service) {
  engine::Debug::LogError(std::string("DoorController.") + step + ": there is no " + service + " (null reference)");
}
}  // namespace

void DoorController::Serialize(engine::Archive& a) {
  a("blockState", blockState);
  a("npcBadSpecialCondition", npcBadSpecialCondition);
  a("keyRequired", keyRequired);
  a("closeDelay", closeDelay);
  a("occupantLayerNames", occupantLayerNames);
  a("occupantTags", occupantTags);
  a("doorLayerName", doorLayerName);
  a("openedDoorLayerName", openedDoorLayerName);
  a("fireNoticeKey", fireNoticeKey);
  a("barredNoticeKey", barredNoticeKey);
}

void DoorController::Awake() {
  doorSounds_ = GetComponent<DoorSounds>();
  // Runs with doorSounds_ already looked up.
  OnAwake();
}

void DoorController::Start() {
  // Close returns to this position, so the door has to stand shut when Start runs.
  closedPosition_ = transform()->position();
  for (engine::Component* c : GetComponents<engine::Component>())
    if (dynamic_cast<IDeathListener*>(c)) deathListeners_.emplace_back(c);
  if (blockState == DoorBlockState::Fire) PlayFloorFireSound();
}

bool DoorController::IsTagGroupA(const engine::GameObject* go) { return TagHelper::IsAnyOfTagsA(go); }
bool DoorController::IsTagGroupB(const engine::GameObject* go) { return TagHelper::IsAnyOfTagsB(go); }
bool DoorController::IsPlayerObject(const engine::GameObject* go) { return TagHelper::IsPlayer(go); }

// An occupant needs both a listed layer and one of the listed tags.
bool DoorController::IsOccupant(const engine::GameObject* go) const {
  if (!go) return false;
  const auto& n = occupantLayerNames;
  // Fails the build if the number of layer names changes, because the mask below names each
  // element by hand.
  static_assert(std::tuple_size_v<std::decay_t<decltype(n)>> == 3);
  if (!TagHelper::IsInLayerMask(go, engine::LayerMask::GetMask({n[0], n[1], n[2]}))) return false;
  return std::any_of(occupantTags.begin(), occupantTags.end(), [go](const std::string& t) { return go->CompareTag(t); });
}

void DoorController::PruneOccupants() {
  // A destroyed object's reference turns empty, and without this it would hold the door open for
  // good.
  std::erase_if(occupants_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
}

void DoorController::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go) return;
  // Counted as the object it is: its exit uncounts it whatever its layer is by then.
  if (IsOccupant(go) && std::none_of(occupants_.begin(), occupants_.end(), [go](const auto& r) { return r.get() == go; }))
    occupants_.emplace_back(go);
  // A player with a sensor goes no further, so arriving does not open the door through the tag
  // groups. A player without one is treated like any other object.
  if (go->CompareTag(TagHelper::kPlayerTag) && go->GetComponent<DoorProximitySensor>()) {
    PlayerEntered(go);
    CancelInvoke("Close");
    return;
  }
  OnTagGroupEntered(go);
}

void DoorController::PlayerEntered(engine::GameObject* go) {
  if (DoorProximitySensor* sensor = go->GetComponent<DoorProximitySensor>()) sensor->AddDoor(this);
}

// Any arrival calls off a pending close, even one that belongs to neither group or finds the door
// blocked.
void DoorController::OnTagGroupEntered(engine::GameObject* go) {
  if (IsTagGroupA(go)) {
    if (CanOpenFreely()) Open();
  } else if (IsTagGroupB(go) && npcBadSpecialCondition) {
    if (CanOpenFreely()) Open();
  }
  CancelInvoke("Close");
}

void DoorController::OnTriggerExit(engine::Collider* other) {
  // Each exit re-arms the blocked feedback, so the next attempt can explain itself again.
  feedbackArmed_ = true;
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  const auto it = std::find_if(occupants_.begin(), occupants_.end(), [go](const auto& r) { return r.get() == go; });
  // The test of go matters: a null object would otherwise match an entry whose own object has been
  // destroyed.
  const bool wasOccupant = go && it != occupants_.end();
  if (wasOccupant) occupants_.erase(it);
  // Comes after the erase, because pruning invalidates the iterator.
  PruneOccupants();
  if (go && go->CompareTag(TagHelper::kPlayerTag))
    if (DoorProximitySensor* sensor = go->GetComponent<DoorProximitySensor>()) sensor->RemoveDoor(this);
  if (keyRequired) return;
  // With two occupants, the first to leave changes nothing and the second starts the delay. An
  // object that was not counted does not start it.
  if (wasOccupant && occupants_.empty()) ScheduleClose();
}

void DoorController::ScheduleClose() {
  // A delay of zero means the door does not close by itself.
  if (closeDelay != 0.0f) Invoke("Close", closeDelay);
}

// Returns whether the door may be passed, which includes one that was already open. The layer
// changes here and not in Open, so a door opened through the tag groups keeps its layer.
bool DoorController::Refresh() {
  if (!TryOpen()) {
    ShowBlockedFeedback();
    return false;
  }
  MoveToOpenedLayer();
  return true;
}

bool DoorController::TryOpen() {
  // A block outranks the key: a blocked door refuses before any key is looked for or spent.
  if (blockState != DoorBlockState::None) return false;
  if (!keyRequired) {
    Open();
    return true;
  }
  PlayerService* items = ServiceLocator<PlayerService>::Get();
  if (!items) {
    NoService("TryOpen", "PlayerService");
    return false;
  }
  // Unlocked only by a key actually consumed.
  if (!items->HasItem(ItemKind::Key, nullptr)) return false;
  if (!items->UseItem(ItemKind::Key, nullptr)) return false;
  // From here on the door counts as unlocked: later attempts skip the inventory, and exits may
  // schedule a close.
  keyRequired = false;
  engine::Debug::Log("door: " + gameObject()->name() + " unlocked with the key");
  EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get();
  // The narration and message are extras. If a service is missing, that is logged and the door
  // still opens, since the key is already spent.
  if (!hub) NoService("TryOpen", "EventsMonitorHub");
  else if (TextLibrary* lines = hub->Get<InteractionTextLibrary>()) {
    lines->Show(kKeyUsedLine);
    lines->Show(kKeyUsedSecondLine);
  }
  if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get()) messages->Say(kKeyUsedMessage, {});
  else NoService("TryOpen", "InGameMessageService");
  Open();
  return true;
}

void DoorController::ShowBlockedFeedback() {
  // Speaks once per approach: the flag drops after feedback and rises again on the next trigger
  // exit, so repeated attempts at the door stay quiet.
  if (!feedbackArmed_) return;
  switch (blockState) {
    case DoorBlockState::Fire: {
      PlayerService* items = ServiceLocator<PlayerService>::Get();
      if (items && items->HasItem(ItemKind::FireExtinguisher, nullptr)) return;  // stays armed
      ShowFireBlockedFeedback();
      break;
    }
    case DoorBlockState::Barred: ShowBarredFeedback(); break;
    case DoorBlockState::QuestsPending:
      if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get())
        messages->Say(kQuestsPendingMessage, {});
      else NoService("ShowBlockedFeedback", "InGameMessageService");
      break;
    case DoorBlockState::None:
      if (keyRequired) {
        if (DoorSounds* s = doorSounds_.get()) s->PlayBlocked(kMissingKeySoundDelay);
        if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get())
          messages->Say(kKeyMissingMessage, {});
        else NoService("ShowBlockedFeedback", "InGameMessageService");
      }
      break;
  }
  feedbackArmed_ = false;
}

void DoorController::ShowFireBlockedFeedback() {
  if (DoorSounds* s = doorSounds_.get()) s->PlayBlocked(0.0f);
  ShowNotice(fireNoticeKey);
}

void DoorController::ShowBarredFeedback() {
  if (DoorSounds* s = doorSounds_.get()) s->PlayBlocked(0.0f);
  ShowNotice(barredNoticeKey);
}

// Starts the lookup and returns at once; the notice appears when the text is ready.
void DoorController::ShowNotice(const std::string& key) { engine::Forget(ShowNoticeAsync(key)); }

// Takes the key by value, because the coroutine can outlive the string its caller passed.
engine::Task<void> DoorController::ShowNoticeAsync(std::string key) {
  LocalizationService* loc = LocalizationAccess::Get();
  if (!loc) {
    NoService("ShowNoticeAsync", "LocalizationService");
    co_return;
  }
  // The door may be destroyed while the text loads. After the await it is reached through this
  // reference alone, and nothing is shown if it is gone.
  engine::Ref<DoorController> self(this);
  std::string text = co_await loc->GetStringAsync(key);
  DoorController* door = self.get();
  if (!door) co_return;
  door->noticeArgs_.text = std::move(text);
  if (!GameServices::OpenPanel(kNoticePanel, door->noticeArgs_)) NoService("ShowNoticeAsync", "UiPanelManager");
}

void DoorController::Open() {
  // Several arrivals may ask for the same opening; repeating it would replay the sound and lower
  // the door further.
  if (isOpen_) return;
  isOpen_ = true;
  engine::Debug::Log("door: " + gameObject()->name() + " opens");
  if (DoorSounds* s = doorSounds_.get()) s->PlayOpen();
  // A move still under way is stopped first, or two routines would write the position in the same
  // frames. isOpen_ is set beforehand because the new routine reads it as it starts.
  StopCoroutine("MoveRoutine");
  StartCoroutine("MoveRoutine");
}

void DoorController::Close() {
  isOpen_ = false;
  if (DoorSounds* s = doorSounds_.get()) s->PlayClose();
  StopCoroutine("MoveRoutine");
  StartCoroutine("MoveRoutine");
}

engine::IEnumerator DoorController::MoveRoutine() {
  // Starts from wherever the door is now, so a reversal in mid-move does not jump. Opening
  // measures its drop from there, while closing heads for the recorded position.
  const engine::Vector3 from = transform()->position();
  const engine::Vector3 to = isOpen_ ? from - engine::Vector3::up() * kOpenDrop : closedPosition_;
  float elapsed = 0.0f;
  // As authored: no final placement, so a move ends within a frame of its end point.
  while (elapsed < kMoveSeconds) {
    // The factor 2 completes the path in half a second: at 0.25 s t is 0.5, and from 0.5 s on it
    // stays at 1.
    const float t = std::clamp(2.0f * elapsed, 0.0f, 1.0f);
    transform()->set_position(engine::Vector3::Lerp(from, to, t));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
}

// Lifts the block without opening the door. A key requirement stays in force and is checked on the
// next attempt.
void DoorController::ClearFireBlock() {
  if (DoorSounds* s = doorSounds_.get()) s->FireOff();
  else engine::Debug::LogError("DoorController.ClearFireBlock on '" + gameObject()->name() + "': no DoorSounds (null reference)");
  blockState = DoorBlockState::None;
}

void DoorController::PlayFloorFireSound() {
  if (DoorSounds* s = doorSounds_.get()) s->FireOn();
  else engine::Debug::LogError("DoorController on '" + gameObject()->name() + "': a burning door has no DoorSounds (null reference)");
}

// A burning door can still be hit, as can one that merely lacks its key.
bool DoorController::CanBeHit() const {
  return DoorBreakingUnlocked && blockState != DoorBlockState::Barred && blockState != DoorBlockState::QuestsPending;
}

void DoorController::OnHit(engine::GameObject* source, const DamageInfo& hit) {
  if (!CanBeHit()) return;
  // A plain hit takes one point and a blast takes all that are left; with 3 points, that is three
  // hits or one blast. Other attack types take nothing.
  if (hit.AttackType == kHitAttack) hitPoints_ -= 1;
  else if (hit.AttackType == kBlastAttack) hitPoints_ = 0;
  // Told once, when the hit points first reach 0.
  if (hitPoints_ > 0 || listenersTold_) return;
  listenersTold_ = true;
  for (const engine::Ref<engine::Component>& ref : deathListeners_)
    if (auto* listener = dynamic_cast<IDeathListener*>(ref.get())) listener->OnKilled(source, hit);
}

void DoorController::MoveToOpenedLayer() {
  const int layer = engine::LayerMask::NameToLayer(openedDoorLayerName);
  // An unknown name gives a negative index, and the door then keeps its present layer.
  if (layer < 0) {
    engine::Debug::LogError("DoorController: no layer named '" + openedDoorLayerName + "'");
    return;
  }
  gameObject()->set_layer(layer);
}

// Destroys the parent with everything under it, this door included. A door without a parent is
// left alone.
void DoorController::DestroyParent() {
  if (engine::Transform* parent = transform()->parent()) engine::Object::Destroy(parent->gameObject());
}

}  // namespace game
