#pragma once
// A panel that shows the text it is opened with (the level title, the reason a level was lost).
#include <string>

#include "ui/UiPanel.h"

namespace game {

class TextNoticePanel : public UiPanel {
 public:
  const std::string& text() const { return text_; }

 protected:
  // Text payloads (std::string, string_view, C string) replace the text; others leave it.
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;

 private:
  std::string text_;
};

}  // namespace game
