#pragma once
// The value passed with every quest state change.
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace game {

enum class QuestState : int { Active = 0, Completed = 1, Failed = 2, Hidden = 3 };

struct QuestStateStruct {
  std::string TranslateKey;
  int State = 0;
  bool RequiredFailed = false;
  bool IsMain = false;
  bool IsRequired = false;
  std::vector<std::string> _arguments;

  // The quest's display text: its name translated, then formatted with the arguments ({0}, {1}, ...)
  // when there are any. Works on a copy, so the record may go before the text arrives.
  engine::Task<std::string> GetTextAsync() const;
};

// "Active", "Completed", "Failed", "Hidden", or the number of an unnamed state.
std::string QuestStateName(int state);

}  // namespace game
