#pragma once
// A sliding door of the level. It reacts to objects entering and leaving its trigger: the first tag
// group opens a free door by walking in, the monsters only where the door allows it, and the player
// through its DoorProximitySensor (facing the door). A door slides 5 down to open and back to close,
// closes by itself closeDelay seconds after its last occupant left (0: never), may need a key
// (consumed once, then the door is free for good), may be blocked by a fire, by pending quests or for
// an authored reason, and once door breaking is bought it takes the player's hits and tells its death
// listeners, once, when its hit points reach 0.
#include <array>
#include <string>
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/combat/IDeathListener.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "ui/InGameMessageArgs.h"
#include "world/objects/DoorBlockState.h"
#include "world/objects/IDoorLock.h"

namespace game {

class DoorSounds;

class DoorController : public engine::MonoBehaviour, public IDamageReceiver, public IDoorLock {
 public:
  static constexpr float kOpenDrop = 5.0f;
  static constexpr float kMoveSeconds = 0.5f;
  static constexpr float kMissingKeySoundDelay = 0.5f;
  static constexpr int kNoticePanel = 7;
  static constexpr int kKeyUsedMessage = 3, kKeyMissingMessage = 0, kQuestsPendingMessage = 36;
  static constexpr int kKeyUsedLine = 9, kKeyUsedSecondLine = 8;
  static constexpr int kHitAttack = 2, kBlastAttack = 16;
  static constexpr int kStartHitPoints = 10;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // The player's attempt: true when the door opened (it then moves to the opened-door layer).
  bool Refresh();
  bool TryOpen();
  // Once per approach: the reason the door stays shut.
  void ShowBlockedFeedback();
  void Open();
  void Close();
  void ScheduleClose();
  void OnTagGroupEntered(engine::GameObject* go);
  void ClearFireBlock() override;
  // IDamageReceiver
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override { OnHit(source, hit); }
  void OnHit(engine::GameObject* source, const DamageInfo& hit);
  bool CanBeHit() const;
  // IDoorLock
  bool KeyRequired() const override { return keyRequired; }
  void MoveToOpenedLayer();
  void DestroyParent();
  void PlayFloorFireSound();
  void ShowFireBlockedFeedback();
  void ShowBarredFeedback();
  bool CanOpenFreely() const { return !keyRequired && blockState == DoorBlockState::None; }
  bool IsOccupant(const engine::GameObject* go) const;

  static bool IsTagGroupA(const engine::GameObject* go);
  static bool IsTagGroupB(const engine::GameObject* go);
  static bool IsPlayerObject(const engine::GameObject* go);

  engine::IEnumerator MoveRoutine();
  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("Close", &DoorController::Close);
    t.Method("Open", &DoorController::Open);
    t.Method("ClearFireBlock", &DoorController::ClearFireBlock);
    t.Method("MoveToOpenedLayer", &DoorController::MoveToOpenedLayer);
    t.Method("DestroyParent", &DoorController::DestroyParent);
    t.Coroutine("MoveRoutine", &DoorController::MoveRoutine);
  }

  int occupantCount() const { return static_cast<int>(occupants_.size()); }
  bool isOpen() const { return isOpen_; }
  bool feedbackArmed() const { return feedbackArmed_; }
  int hitPoints() const { return hitPoints_; }
  const engine::Vector3& closedPosition() const { return closedPosition_; }
  const InGameMessageArgs& noticeArgs() const { return noticeArgs_; }

  // Authored.
  DoorBlockState blockState = DoorBlockState::None;
  bool npcBadSpecialCondition = false;
  bool keyRequired = false;
  float closeDelay = 0.0f;
  std::array<std::string, 3> occupantLayerNames = {"Player", "Friend", "Enemy"};
  std::array<std::string, 8> occupantTags = {"Player", "Friend", "Ally", "Civilian",
                                             "Survivor", "Monster", "MonsterRanged", "MonsterBrute"};
  std::string doorLayerName = "Door";
  std::string openedDoorLayerName = "OpenedDoor";
  std::string fireNoticeKey = "door_notice_fire";
  std::string barredNoticeKey = "door_notice_barred";

 protected:
  // Runs at the end of Awake.
  virtual void OnAwake() {}

 private:
  void PlayerEntered(engine::GameObject* go);
  void ShowNotice(const std::string& key);
  engine::Task<void> ShowNoticeAsync(std::string key);
  // The counted occupants still alive; the destroyed ones are dropped.
  void PruneOccupants();

  std::vector<engine::Ref<engine::GameObject>> occupants_;
  bool isOpen_ = false;
  engine::Ref<DoorSounds> doorSounds_;
  bool feedbackArmed_ = true;
  engine::Vector3 closedPosition_;
  int hitPoints_ = kStartHitPoints;
  bool listenersTold_ = false;
  InGameMessageArgs noticeArgs_{0, ""};
  std::vector<engine::Ref<engine::Component>> deathListeners_;
};

}  // namespace game
