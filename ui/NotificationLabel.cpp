/*
 * Feeds narration texts one at a time to an animated pair of labels. A text goes from the hub
 * event through OnMessage into queue_, then into pending_ as its show trigger is set, and reaches
 * the current label when the clip calls ApplyPending. busy_ stays true from TryStart until
 * ShowNext finds the queue empty, so the clip has to call ShowNext for waiting texts to appear.
 */
#include "ui/NotificationLabel.h"

#include "core/EventsMonitorHub.h"
#include "core/ServiceLocator.h"
#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

NotificationLabel::NotificationLabel()
    : showTrigger_(engine::Animator::StringToHash(kShowTrigger)),
      hideTrigger_(engine::Animator::StringToHash(kHideTrigger)) {}

void NotificationLabel::Serialize(engine::Archive& a) {
  a("animator", animator);
  a("previousText", previousText);
  a("currentText", currentText);
}

void NotificationLabel::OnEnable() {
  if (EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get()) {
    // The handler holds a Ref, not a bare this, so an event that arrives after the label is
    // destroyed finds null and does nothing.
    subscription_ = hub->LineShown().Add(
        [self = engine::Ref<NotificationLabel>(this)](const std::string& message) {
          if (NotificationLabel* label = self.get()) label->OnMessage(message);
        });
    subscribed_ = true;
  }
  pending_.clear();
  SetText(previousText, "");
  SetText(currentText, "");
}

void NotificationLabel::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (EventsMonitorHub* hub = ServiceLocator<EventsMonitorHub>::Get()) hub->LineShown().Remove(subscription_);
}

std::string NotificationLabel::Prepare(std::string message) {
  // The first token is the two characters backslash and n, not a real line break. Searching
  // resumes after the inserted space, so "Run<br><br>now" becomes "Run  now" with two spaces.
  for (std::string_view token : kTokens)
    for (size_t at = message.find(token); at != std::string::npos;
         at = message.find(token, at + kReplacement.size()))
      message.replace(at, token.size(), kReplacement);
  return message;
}

void NotificationLabel::OnMessage(const std::string& message) {
  queue_.push_back(message);
  TryStart();
}

void NotificationLabel::TryStart() {
  // While a showing runs the text just stays queued, and ShowNext picks it up later.
  if (busy_ || queue_.empty()) return;
  busy_ = true;
  pending_ = Prepare(std::move(queue_.front()));
  queue_.pop_front();
  SetText(previousText, "");
  SetShowTrigger();
}

void NotificationLabel::ShowNext() {
  if (queue_.empty()) {
    busy_ = false;
    return;
  }
  pending_ = Prepare(std::move(queue_.front()));
  queue_.pop_front();
  // The old line must be copied before the trigger leads to ApplyPending, which overwrites the
  // current label.
  if (engine::TMP_Text* current = currentText.get()) SetText(previousText, current->text());
  SetShowTrigger();
}

void NotificationLabel::ApplyPending() {
  SetText(currentText, pending_);
  engine::Debug::Log("hud: narration \"" + pending_ + "\"");
}

void NotificationLabel::SetShowTrigger() {
  engine::Animator* a = animator.get();
  // An animator trigger stays set until a transition uses it, so the last one is reset first; -1
  // means none was sent yet.
  if (a && lastTrigger_ != -1) a->ResetTrigger(lastTrigger_);
  lastTrigger_ = showTrigger_;
  if (a) a->SetTrigger(showTrigger_);
}

void NotificationLabel::Hide() {
  // Recording the hide hash lets the next SetShowTrigger reset a hide that is still waiting.
  lastTrigger_ = hideTrigger_;
  if (engine::Animator* a = animator.get()) a->SetTrigger(hideTrigger_);
}

// Only the shown and pending texts go; queue_ and busy_ keep their values, so queued texts still
// follow.
void NotificationLabel::Clear() {
  pending_.clear();
  SetText(previousText, "");
  SetText(currentText, "");
}

void NotificationLabel::SetText(engine::Ref<engine::TMP_Text>& label, const std::string& text) {
  if (engine::TMP_Text* t = label.get()) t->set_text(text);
}

}  // namespace game
