#pragma once
// The analytics kit's project settings: one build text per platform (index 0 is this platform).
#include <string>
#include <vector>

namespace engine {

struct GameAnalyticsSettings {
  std::vector<std::string> Build{"0.1"};
};

}  // namespace engine
