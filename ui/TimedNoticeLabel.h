#pragma once
// A notice panel that shows one text and closes itself after a delay in scaled game time (2 s after a
// show, or the seconds given). A new show, ShowFor or CloseAfter replaces a waiting close; deactivating
// the panel cancels it. ShakeNoticeLabel shows the text its label already holds, plays a cue and
// shakes the level's camera.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/UiPanel.h"

namespace game {

class TimedNoticeLabel : public UiPanel {
 public:
  static constexpr float kShowSeconds = 2.0f;

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("Close", &TimedNoticeLabel::Close);
  }

  void SetText(const std::string& text);
  void ShowFor(const std::string& text, float seconds);
  void CloseAfter(float seconds);
  void Close() { RaiseClosed(); }
  void CancelClose();

  engine::TMP_Text* noticeText() const { return noticeText_.get(); }
  void set_noticeText(engine::TMP_Text* t) { noticeText_ = t; }
  const std::string& message() const { return message_; }

  void OnDisable() override { CancelClose(); }
  void Serialize(engine::Archive& a) override;

 protected:
  // A text payload is the next show's text; anything else leaves it empty.
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;

 private:
  engine::Ref<engine::TMP_Text> noticeText_;
  std::string message_;
};

class ShakeNoticeLabel : public TimedNoticeLabel {
 public:
  static constexpr int kShakeKind = 3;

 protected:
  void OnShown() override;
};

}  // namespace game
