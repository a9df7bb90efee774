#include "ui/InGameMessageView.h"

namespace game {

void InGameMessageView::OnPayload(const std::any& payload, const ServiceArgs&) {
  const auto* message = std::any_cast<InGameMessageArgs>(&payload);
  if (!message) return;
  if (messages_.size() >= kKeptMessages) messages_.erase(messages_.begin());
  messages_.push_back(*message);
}

}  // namespace game
