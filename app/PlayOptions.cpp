/*
 * Turns the command line of `play` into a filled PlayOptions or an exit code. CLI11 checks each
 * option by itself and writes straight into the fields. The rules that span several options, a NaN
 * or the file system are applied once parsing has succeeded. The first problem ends the call, so
 * after a refusal the options may be partly filled and must not be used.
 */
#include "app/PlayOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace app {

namespace {

// A build index written in digits; nothing when it is not one or does not fit an int.
std::optional<int> BuildIndex(const std::string& text) {
  // from_chars alone would accept "-4" and would stop quietly at the letter of "4a"; the digit
  // test turns both away first.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Twenty nines pass the digit test but overflow an int. from_chars then reports an error, so the
  // result is nothing instead of a wrong number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string CheckInputScript(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overloads keep a file system failure from throwing, so it comes back as a
  // message like the other problems. Links are followed: a link to a regular file passes.
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return "input script " + path + " does not exist";
  // Must come before the size is asked for: a device such as /dev/zero or a folder has no useful
  // size, and a device could be read without end.
  if (!fs::is_regular_file(status)) return "input script " + path + " is not a regular file";
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return "input script " + path + " cannot be read: " + ec.message();
  if (size > kMaxInputScriptBytes)
    return "input script " + path + " is " + std::to_string(size) + " bytes; at most " +
           std::to_string(kMaxInputScriptBytes) + " are read";
  return {};
}

std::optional<int> ParsePlayOptions(int argc, const char* const* argv, PlayOptions& o, std::ostream& out,
                                    std::ostream& err) {
  CLI::App cli{"Runs the game headless, frame by frame, and prints what happens."};
  cli.add_option("--scene", o.scene,
                 "Scene to load, by build index or name, e.g. ObjectsTest (the level objects' test scene; "
                 "default: the demo run)");
  // As 0 is out of range here, `level` stays 0 only when the option is absent, which the campaign
  // check below relies on.
  cli.add_option("--level", o.level, "Level to load (1-38), instead of --scene")->check(CLI::Range(1, 38));
  // 0 is accepted and leaves the length to the seconds, yet it still counts as a given length for
  // `secondsGiven`.
  cli.add_option("--frames", o.frames, "Frames to run (overrides --seconds)")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  cli.add_option("--seconds", o.seconds, "Simulated seconds to run")->check(CLI::Range(0.f, kMaxSeconds));
  cli.add_option("--data", o.data, "Folder for saved progress and settings");
  cli.add_option("--seed", o.seed, "Seed of the random generators");
  cli.add_option("--log-level", o.logLevel, "Least severe log lines to print: log, warning, error")
      ->check(CLI::IsMember({"log", "warning", "error"}));
  cli.add_option("--input", o.input,
                 "Input script to replay (see docs/INPUT.md); its times count from the start. The default run plays "
                 "assets/input/demo.input");
  cli.add_option("--consent", o.consent, "The player's answer to the analytics question: yes or no")
      ->check(CLI::IsMember({"yes", "no"}));
  cli.add_flag("--campaign", o.campaign,
               "Play the campaign: from the main menu, the levels in a row through the level-complete screens, "
               "continuing a stored game (the run ends after the last level; default length 3600 s; exit code 3 when "
               "the last level is not reached)");
  cli.add_option("--last", o.last, "The campaign's last level (1-38, default 38)")->check(CLI::Range(1, 38));
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "play: " + std::string(e.what()) + " (see --help)\n";
  });
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help arrives here as an exception too: exit() prints the help to `out` and returns 0,
    // while a real error goes to `err` with a non-zero code.
    return cli.exit(e, out, err);
  }

  auto refuse = [&](const std::string& line) {
    err << "play: " << line << "\n";
    return std::optional<int>(1);
  };
  // Asks whether the options were present, not what they hold: "--seconds 45" equals the default
  // but must still override the campaign's own length.
  o.secondsGiven = cli.count("--seconds") > 0 || cli.count("--frames") > 0;
  if (o.campaign && (o.level > 0 || !o.scene.empty() || !o.input.empty()))
    return refuse("--campaign plays its own levels and scripts; it takes no --level, --scene or --input");
  if (cli.count("--last") > 0 && !o.campaign) return refuse("--last is the campaign's last level; it needs --campaign");
  // A NaN passes the range check above.
  if (!std::isfinite(o.seconds) || o.seconds < 0.f || o.seconds > kMaxSeconds)
    return refuse("--seconds must be a number from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)));
  // "4" becomes a build index; "Level_1" or "-1" stays a name and leaves `sceneIndex` empty.
  if (!o.scene.empty() && o.scene.find_first_not_of("0123456789") == std::string::npos) {
    o.sceneIndex = BuildIndex(o.scene);
    if (!o.sceneIndex) return refuse("--scene " + o.scene + " is not a build index (too large)");
  }
  if (!o.input.empty())
    if (const std::string problem = CheckInputScript(o.input); !problem.empty()) return refuse(problem);
  return std::nullopt;
}

}  // namespace app
