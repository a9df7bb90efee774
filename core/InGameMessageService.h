#pragma once
// Contract of the voiced in-game messages.
#include <string>
#include <vector>

#include "core/IGameService.h"

namespace game {

using InGameMessageType = int;  // 0 to 55

class InGameMessageService : public virtual IGameService {
 public:
  virtual void Say(InGameMessageType id, const std::vector<std::string>& args) = 0;
  void Say(InGameMessageType id) { Say(id, {}); }
};

}  // namespace game
