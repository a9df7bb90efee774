#pragma once
// Scene components that tie level geometry to the narration. MessageOnEnterTrigger says an in-game
// message when the player walks in (once, or at every entry). MessageZone hosts a healing item's
// notice and NoticeKind4Host the fire extinguisher's; both remove their object once a collect
// succeeded, and stay ready for another collect after a failed one. Their Show, Collect and
// HideNotice are wired from the scene's events.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/NoticeKind3.h"
#include "ui/NoticeKind4.h"

namespace engine {
class Collider;
class GameObject;
class TMP_Text;
}  // namespace engine

namespace game {

class MessageOnEnterTrigger : public engine::MonoBehaviour {
 public:
  int messageId = 0;
  bool once = false;

  void Serialize(engine::Archive& a) override;
  void OnTriggerEnter(engine::Collider* other) override;
  bool triggered() const { return triggered_; }

 private:
  bool triggered_ = false;
};

class MessageZone : public engine::MonoBehaviour {
 public:
  // Makes the zone's heal pool from (first, second) heal values; installed by the game.
  using HealPoolFactory = NoticeKind3::HealDistributor (*)(int first, int second);
  static void SetHealPoolFactory(HealPoolFactory factory) { healPoolFactory_ = factory; }

  int amount = 1;
  int secondHealValue = 0;
  engine::Ref<engine::GameObject> noticeObject;
  engine::Ref<engine::TMP_Text> noticeText;

  static void Reflect(engine::TypeBuilder<MessageZone>& t) {
    t.Method("Show", &MessageZone::Show);
    t.Method("Collect", &MessageZone::Collect);
    t.Method("HideNotice", &MessageZone::HideNotice);
  }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  // The heal pool (second value first, amount second) and the object's pickup feedback.
  void Start() override;
  // Remembers the first player that enters.
  void OnTriggerEnter(engine::Collider* other) override;

  void Show(int mode);
  // Fire and forget; on success the zone's trigger collider and then its object go.
  void Collect();
  engine::Task<bool> CollectAsync();
  void HideNotice();

  NoticeKind3* notice() const { return notice_.get(); }
  bool entered() const { return entered_; }

 private:
  std::unique_ptr<NoticeKind3> notice_;
  bool entered_ = false;
  bool collecting_ = false;
  bool collected_ = false;
  static inline HealPoolFactory healPoolFactory_ = nullptr;
};

class NoticeKind4Host : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> noticeObject;
  engine::Ref<engine::TMP_Text> noticeText;

  static void Reflect(engine::TypeBuilder<NoticeKind4Host>& t) {
    t.Method("Show", &NoticeKind4Host::Show);
    t.Method("Collect", &NoticeKind4Host::Collect);
    t.Method("HideNotice", &NoticeKind4Host::HideNotice);
  }

  void Serialize(engine::Archive& a) override;
  // The pickup sound among the children and the pickup feedback on the object.
  void Awake() override;

  void Show(int mode);
  void Collect();
  engine::Task<bool> CollectAsync();
  void HideNotice();

  NoticeKind4* notice() const { return notice_.get(); }

 private:
  std::unique_ptr<NoticeKind4> notice_;
  bool collecting_ = false;
  bool collected_ = false;
};

}  // namespace game
