/*
 * Reads the table that gives campaign levels their input scripts and returns the paths keyed by
 * level. Bad lines are logged with their number and skipped, so one mistake does not cost the rest
 * of the table.
 */
#include "app/CampaignScripts.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace app {

std::string CampaignScriptsPath() { return engine::Application::assetsPath() + "/input/campaign.list"; }

std::map<int, std::string> LoadCampaignScripts(const std::string& path) {
  std::map<int, std::string> scripts;
  std::ifstream in(path);
  if (!in) {
    engine::Debug::LogError("campaign: no level scripts at " + path + "; the levels are played with no input");
    return scripts;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    int level = 0;
    std::string script, extra;
    // A failed read leaves level at 0, or at an int limit on overflow, so the range test below
    // rejects the line. A line that is blank once its comment is cut is passed over silently.
    if (!(words >> level)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    }
    // extra catches a third word, so a script path cannot contain spaces.
    if (level < 1 || level > kCampaignLevels || !(words >> script) || (words >> extra)) {
      engine::Debug::LogError(fmt::format("campaign: {} line {}: not `<level 1-{}> <script>`; skipped", path, number,
                                          kCampaignLevels));
      continue;
    }
    // emplace keeps the first entry for a level.
    if (!scripts.emplace(level, engine::Application::assetsPath() + "/" + script).second)
      engine::Debug::LogError(fmt::format("campaign: {} line {}: level {} has a script already; skipped", path,
                                          number, level));
  }
  return scripts;
}

}  // namespace app
