#pragma once
// The command line of `play`: every option checked before anything boots, so a bad value ends the
// run with one line and a non-zero exit code instead of a crash or a hang.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace app {

struct PlayOptions {
  std::string scene;               // build index or name; empty: the demo run
  std::optional<int> sceneIndex;   // set when `scene` is a build index
  int level = 0;                   // 1-38; 0: not given
  int frames = 0;                  // 0: use seconds
  float seconds = 45.f;
  std::string data = "data";
  int seed = 1;
  std::string logLevel = "log";
  std::string consent = "yes";
  std::string input;               // empty: the demo script on the demo run, else none
  bool campaign = false;           // the levels in a row from the main menu
  int last = 38;                   // the campaign's last level
  bool secondsGiven = false;       // --seconds or --frames was given
};

// The campaign's run when no length is given: long enough for every level.
inline constexpr float kCampaignSeconds = 3600.f;

// Input scripts larger than this are refused (a script is a few thousand short lines).
inline constexpr std::uintmax_t kMaxInputScriptBytes = 16u * 1024u * 1024u;
// Longest run: its frame count must fit the frame counter.
inline constexpr float kMaxSeconds = 10.f * 24.f * 3600.f;

// Reads the command line into `options`. Nothing when the run may go ahead; otherwise the exit code
// (0 after --help, non-zero for a bad option), with the text written to `out` (help) or `err`.
std::optional<int> ParsePlayOptions(int argc, const char* const* argv, PlayOptions& options, std::ostream& out,
                                    std::ostream& err);

// Why the input script at `path` may not be read (missing, not a regular file, too large); empty
// when it may.
std::string CheckInputScript(const std::string& path);

}  // namespace app
