#pragma once
// The HUD line that shows narration texts one after another. Texts arrive from the narration hub's
// line event and wait in a queue; none is dropped. The animator's clip drives the showing through
// animation events: ApplyPending when the new line appears, ShowNext at the end of one showing.
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Animator;
class TMP_Text;
}  // namespace engine

namespace game {

class NotificationLabel : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kShowTrigger = "Show", kHideTrigger = "Hide";
  // Tokens replaced in every text, in this order, by one replacement.
  static constexpr std::string_view kTokens[3] = {"\\n", "<br>", "<br/>"};
  static constexpr std::string_view kReplacement = " ";

  NotificationLabel();

  static void Reflect(engine::TypeBuilder<NotificationLabel>& t) {
    t.Method("TryStart", &NotificationLabel::TryStart);
    t.Method("ShowNext", &NotificationLabel::ShowNext);
    t.Method("ApplyPending", &NotificationLabel::ApplyPending);
    t.Method("Hide", &NotificationLabel::Hide);
    t.Method("Clear", &NotificationLabel::Clear);
  }

  void Serialize(engine::Archive& a) override;
  // Listens to the hub's line event while enabled; starts empty.
  void OnEnable() override;
  void OnDisable() override;

  // Queues the text; shows it at once when idle.
  void OnMessage(const std::string& message);
  // Starts showing the queue when idle.
  void TryStart();
  // The end of one showing: the next text, or idle when the queue is empty.
  void ShowNext();
  // The current line becomes the pending text.
  void ApplyPending();
  void Hide();
  void Clear();

  static std::string Prepare(std::string message);

  bool busy() const { return busy_; }
  size_t queued() const { return queue_.size(); }
  const std::string& pending() const { return pending_; }
  int lastTrigger() const { return lastTrigger_; }
  int showTrigger() const { return showTrigger_; }
  int hideTrigger() const { return hideTrigger_; }

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::TMP_Text> previousText;
  engine::Ref<engine::TMP_Text> currentText;

 private:
  void SetShowTrigger();
  void SetText(engine::Ref<engine::TMP_Text>& label, const std::string& text);

  int showTrigger_;
  int hideTrigger_;
  std::deque<std::string> queue_;
  bool busy_ = false;
  int lastTrigger_ = -1;
  std::string pending_;
  int subscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
