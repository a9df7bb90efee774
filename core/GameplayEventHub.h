#pragma once
// The hub of the facts level quests are built from: decoded messages, required-quest state, group
// members, interactions, collected items, closed dialogs and final-weapon shots. Works as GameEvents.
#include "core/HubEvent.h"

namespace game {

// How a group member is named on the group channels: the identity value its combatant reports,
// compared by value.
using GroupMemberIdentity = int;

class GameplayEventHub {
 public:
  GameplayEventHub() = delete;

  static constexpr int kChannelCount = 11;

  static inline HubEvent<int> MessageDecoded{"GameplayEventHub.MessageDecoded"};            // 0: kind (1 or 3)
  // 1: 3 while required quests are pending, 0 once all are done.
  static inline HubEvent<int> RequiredQuestsState{"GameplayEventHub.RequiredQuestsState"};
  static inline HubEvent<GroupMemberIdentity> GroupMemberLost{"GameplayEventHub.GroupMemberLost"};              // 2
  static inline HubEvent<GroupMemberIdentity> GroupMemberRegistered{"GameplayEventHub.GroupMemberRegistered"};  // 3
  static inline HubEvent<GroupMemberIdentity> GroupMemberSaved{"GameplayEventHub.GroupMemberSaved"};            // 4
  static inline HubEvent<int> CountableReported{"GameplayEventHub.CountableReported"};      // 5: reported id
  static inline HubEvent<int> ObjectInteracted{"GameplayEventHub.ObjectInteracted"};        // 6: interaction id
  static inline HubEvent<int> ItemCollected{"GameplayEventHub.ItemCollected"};              // 7: item id
  static inline HubEvent<> DialogClosed{"GameplayEventHub.DialogClosed"};                   // 8
  static inline HubEvent<int> Channel09{"GameplayEventHub.Channel09"};                      // 9: unused
  static inline HubEvent<> WeaponShotFired{"GameplayEventHub.WeaponShotFired"};             // 10
};

}  // namespace game
