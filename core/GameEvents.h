#pragma once
// The game-wide event hub: parts of the game tell each other about happenings without holding
// references to each other. Each event keeps its handlers for the whole process (scene loads do not
// clear them) and remembers no past raise; every listener removes what it added.
#include <string>

#include "core/HubEvent.h"

namespace engine {
class GameObject;
}

namespace game {

struct UpgradeDefinition;

class GameEvents {
 public:
  GameEvents() = delete;

  static constexpr int kEventCount = 26;

  // The two reasons LevelFailed carries.
  static const std::string& PlayerDiedReason() {
    static const std::string text = "You died.";
    return text;
  }
  static const std::string& RequiredQuestFailedReason() {
    static const std::string text = "A required quest failed.";
    return text;
  }

  static inline HubEvent<> LevelCompleted{"GameEvents.LevelCompleted"};                         // 0
  static inline HubEvent<const std::string&> LevelFailed{"GameEvents.LevelFailed"};             // 1: reason
  static inline HubEvent<> CharacterDied{"GameEvents.CharacterDied"};                           // 2
  static inline HubEvent<> CharacterDeathReported{"GameEvents.CharacterDeathReported"};         // 3
  static inline HubEvent<> DeactivateMonsterSpawners{"GameEvents.DeactivateMonsterSpawners"};   // 4
  static inline HubEvent<> PlayerLevelledUp{"GameEvents.PlayerLevelledUp"};                     // 5
  static inline HubEvent<> MonstersCleared{"GameEvents.MonstersCleared"};                       // 6
  // 7: level number, monsters flagged as defeated, monsters not flagged.
  static inline HubEvent<int, int, int> MonsterTallyReported{"GameEvents.MonsterTallyReported"};
  static inline HubEvent<int> TeamSizeChanged{"GameEvents.TeamSizeChanged"};                    // 8: engaged ids
  static inline HubEvent<> NavigationChanged{"GameEvents.NavigationChanged"};                   // 9
  static inline HubEvent<bool> CameraFocusChanged{"GameEvents.CameraFocusChanged"};             // 10: focus set
  static inline HubEvent<> DialogFinished{"GameEvents.DialogFinished"};                         // 11
  static inline HubEvent<const UpgradeDefinition&> UpgradePurchased{"GameEvents.UpgradePurchased"};  // 12
  static inline HubEvent<> InventoryChanged{"GameEvents.InventoryChanged"};                     // 13
  // 14: operation (1 added, 0 removed), item id.
  static inline HubEvent<int, int> InventoryItemChanged{"GameEvents.InventoryItemChanged"};
  static inline HubEvent<> InventoryToggleRequested{"GameEvents.InventoryToggleRequested"};     // 15
  static inline HubEvent<> SubMenuArmed{"GameEvents.SubMenuArmed"};                             // 16
  static inline HubEvent<> SubMenuConfirmed{"GameEvents.SubMenuConfirmed"};                     // 17
  // 18: false when a modal screen is about to show, true once it has hidden.
  static inline HubEvent<bool> ModalScreenChanged{"GameEvents.ModalScreenChanged"};
  static inline HubEvent<int> FeedbackCue{"GameEvents.FeedbackCue"};                            // 19: cue 0-5
  static inline HubEvent<int> InputDeviceChanged{"GameEvents.InputDeviceChanged"};              // 20: device kind
  static inline HubEvent<int> DialogTagValue{"GameEvents.DialogTagValue"};                      // 21
  // 22: the player's new combat target, never null.
  static inline HubEvent<engine::GameObject*> PlayerTargetAcquired{"GameEvents.PlayerTargetAcquired"};
  static inline HubEvent<bool> SoundSettingChanged{"GameEvents.SoundSettingChanged"};           // 23: muted
  static inline HubEvent<bool> ToggleSettingChanged{"GameEvents.ToggleSettingChanged"};         // 24
  static inline HubEvent<> WeaponSequenceStarted{"GameEvents.WeaponSequenceStarted"};           // 25

  // Raises ModalScreenChanged with `closed` as soon as it has a handler: within the call when it has
  // one already, else from a main-thread routine that looks again every 500 ms, with no time limit.
  static void RaiseModalScreenChangedWhenHeard(bool closed);
};

}  // namespace game
