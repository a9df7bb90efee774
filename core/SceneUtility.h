#pragma once
// Scene build-index rules, the frame rate, text assets, glyph texts and the shared random generator.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Random.h"

namespace game {

class SceneUtility {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kMainMenuIndex = 1;
  static constexpr int kSecondMenuIndex = 42;

  static void SetTargetFrameRate();

  // Music zone of the active scene's build index b: below 4 -> 5, below 24 -> 0, below 34 -> 1,
  // below 39 -> 2, up to 40 -> 3, above 40 -> 4.
  static int MusicZoneOfActiveScene();
  static int MusicZoneOfBuildIndex(int buildIndex);
  // The active scene is the main menu (build index 1) or the second menu (42).
  static bool IsMenuScene();
  // The SceneId member name of the active scene's build index; empty when none.
  static std::string_view ActiveSceneIdName();
  // The text of a text asset under resources/; nothing when it is missing or its text is empty.
  static std::optional<std::string> LoadText(std::string_view resourcePath);

  // The inline text that stands for a control's symbol inside labels: ids 0 to 3 and 5 to 13; empty otherwise.
  static constexpr std::string_view GlyphText(int id) {
    return id >= 0 && id < static_cast<int>(kGlyphTexts.size()) ? kGlyphTexts[static_cast<size_t>(id)]
                                                                 : std::string_view{};
  }

  // One generator for the list-shuffling helpers, seeded with the process tick count in milliseconds.
  // Main thread only.
  static engine::SystemRandom& SharedRandom();
  // Restarts the shared generator from a seed (reproducible runs and tests).
  static void ReseedSharedRandom(int seed);

 private:
  static constexpr std::array<std::string_view, 14> kGlyphTexts = {
      "<sprite name=\"LeftStick\">",     // 0
      "<sprite name=\"RightStick\">",    // 1
      "<sprite name=\"DPad\">",          // 2
      "<sprite name=\"ButtonNorth\">",   // 3
      "",                                // 4: no glyph
      "<sprite name=\"ButtonSouth\">",   // 5
      "<sprite name=\"ButtonEast\">",    // 6
      "<sprite name=\"ButtonWest\">",    // 7
      "<sprite name=\"LeftShoulder\">",  // 8
      "<sprite name=\"RightShoulder\">", // 9
      "<sprite name=\"LeftTrigger\">",   // 10
      "<sprite name=\"RightTrigger\">",  // 11
      "<sprite name=\"Start\">",         // 12
      "<sprite name=\"Select\">",        // 13
  };
};

// Two glyph texts held as defaults by the match-3 message box and the notices.
struct GlyphTextDefaults {
  static constexpr std::string_view first = SceneUtility::GlyphText(2);
  static constexpr std::string_view second = SceneUtility::GlyphText(13);
};

}  // namespace game
