/*
 * Runs each notice on one pending Invoke of Close, found by the name that Reflect registers.
 * Whatever starts a new delay first cancels the old one. A payload is stored in message_ and
 * reaches the label only in OnShown.
 */
#include "ui/TimedNoticeLabel.h"

#include <string_view>

#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "input_camera/CameraShake.h"

namespace game {

void TimedNoticeLabel::SetText(const std::string& text) {
  if (engine::TMP_Text* t = noticeText_.get()) t->set_text(text);
}

void TimedNoticeLabel::ShowFor(const std::string& text, float seconds) {
  // Without this an earlier delay would cut the new text short: after ShowFor with 2 s, a second
  // call 1.5 s later with 3 s would close after 0.5 s.
  CancelClose();
  SetText(text);
  Invoke("Close", seconds);
}

void TimedNoticeLabel::CloseAfter(float seconds) {
  CancelClose();
  Invoke("Close", seconds);
}

void TimedNoticeLabel::CancelClose() { CancelInvoke("Close"); }

void TimedNoticeLabel::OnPayload(const std::any& payload, const ServiceArgs&) {
  // Cleared first so a show without text doesn't repeat the previous message.
  message_.clear();
  if (const auto* s = std::any_cast<std::string>(&payload)) message_ = *s;
  else if (const auto* v = std::any_cast<std::string_view>(&payload)) message_ = std::string(*v);
  else if (const auto* c = std::any_cast<const char*>(&payload); c && *c) message_ = *c;
}

void TimedNoticeLabel::OnShown() {
  CancelClose();
  SetText(message_);
  Invoke("Close", kShowSeconds);
}

void TimedNoticeLabel::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("noticeText", noticeText_);
}

// Replaces the base version without calling it, so message_ isn't written to the label. The close
// is scheduled before the camera lookup, so a missing camera costs only the shake.
void ShakeNoticeLabel::OnShown() {
  CancelClose();
  Invoke("Close", kShowSeconds);
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->PlayCue1();
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->virtualCamera() : nullptr;
  CameraShake* shake = camera ? camera->GetComponent<CameraShake>() : nullptr;
  if (shake) shake->Shake(kShakeKind);
  else engine::Debug::LogWarning("ShakeNoticeLabel: no camera shake on the level's camera; the notice shows without it");
}

}  // namespace game
