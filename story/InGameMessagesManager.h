#pragma once
// The voiced in-game messages as the rest of the game calls them. The message table is not authored
// yet: a message is logged by id with its arguments and handed to the message panel (7) as text.
#include <string_view>

#include "core/InGameMessageService.h"
#include "core/Singleton.h"

namespace game {

class InGameMessagesManager : public Singleton<InGameMessagesManager, InGameMessageService>,
                              public InGameMessageService {
 public:
  static constexpr std::string_view kSingletonPrefab = "InGameMessagesManager";
  static constexpr int kMessagePanel = 7;
  static constexpr InGameMessageType kLastMessage = 55;

  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  using InGameMessageService::Say;
  void Say(InGameMessageType id, const std::vector<std::string>& args) override;
  int said() const { return said_; }

 private:
  int said_ = 0;
};

}  // namespace game
