#pragma once
// The payload of the in-game message panel: a message style and its text.
#include <string>

namespace game {

struct InGameMessageArgs {
  int style = 0;  // 0 to 3
  std::string text;
};

}  // namespace game
