#pragma once
// The campaign's table of input scripts, one line per level: `<level> <script under assets/>`; `#`
// starts a comment.
#include <map>
#include <string>

namespace app {

inline constexpr int kCampaignLevels = 38;

// The scripts by level, as paths under the assets folder. Levels without a line are played with no
// input; a bad line is logged as an error and skipped; a missing table is an error and gives none.
std::map<int, std::string> LoadCampaignScripts(const std::string& path);
// assets/input/campaign.list
std::string CampaignScriptsPath();

}  // namespace app
