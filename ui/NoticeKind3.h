#pragma once
// A healing item's notice: collecting heals the player's team from its heal pool, lowest health first;
// when nobody needed healing the item goes to the inventory instead. Healed or stored, it plays the
// first interface cue, says message 7 and asks hint 4; refused as well, it raises feedback cue 5.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/NoticeBase.h"

namespace game {

class IPickupFeedback;
class LevelledVitals;

class NoticeKind3 : public NoticeBase {
 public:
  static constexpr int kHealedMessage = 7, kHealHint = 4, kRefusedCue = 5;
  // Shares the pool's points over the team; true when any were used.
  using HealDistributor = std::function<bool(const std::vector<engine::Ref<LevelledVitals>>&)>;

  NoticeKind3(int amount, engine::GameObject* noticeObject, engine::TMP_Text* label)
      : NoticeBase(ItemKind::ReserveKept, amount, noticeObject, label) {}

  engine::Task<bool> CollectAsync() override;

  void set_healPool(HealDistributor pool) { healPool_ = std::move(pool); }
  bool hasHealPool() const { return static_cast<bool>(healPool_); }
  void set_feedback(IPickupFeedback* feedback, engine::Component* asComponent) {
    feedback_ = feedback;
    feedbackOwner_ = asComponent;
  }
  void set_player(engine::GameObject* player) { player_ = player; }
  engine::GameObject* player() const { return player_.get(); }

 private:
  HealDistributor healPool_;
  IPickupFeedback* feedback_ = nullptr;  // valid while feedbackOwner_ lives
  engine::Ref<engine::Component> feedbackOwner_;
  engine::Ref<engine::GameObject> player_;
};

}  // namespace game
