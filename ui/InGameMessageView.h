#pragma once
// The in-game message panel: receives the message lines opened on it.
#include <vector>

#include "ui/InGameMessageArgs.h"
#include "ui/UiPanel.h"

namespace game {

class InGameMessageView : public UiPanel {
 public:
  static constexpr size_t kKeptMessages = 64;

  // The latest messages received (at most kKeptMessages), oldest first.
  const std::vector<InGameMessageArgs>& messages() const { return messages_; }

 protected:
  // A payload that is not an InGameMessageArgs is ignored (the panel still shows).
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;

 private:
  std::vector<InGameMessageArgs> messages_;
};

}  // namespace game
