#pragma once
// The value passed with every quest state change.
#include <string>
#include <vector>

namespace game {

enum class QuestState : int { Active = 0, Completed = 1, Failed = 2, Hidden = 3 };

struct QuestStateStruct {
  std::string TranslateKey;
  int State = 0;
  bool RequiredFailed = false;
  bool IsMain = false;
  bool IsRequired = false;
  std::vector<std::string> _arguments;
};

}  // namespace game
