#pragma once
// One configured puzzle of a level: its kind, how many groups it asks for, its timings, its message and
// how its board is drawn.
#include <string>
#include <string_view>

namespace engine {
class Archive;
}

namespace game {

// Kinds 1 and 3 are required by the level's quests; 2 and any other value are optional.
enum class Match3PuzzleKind { None = 0, Required = 1, Optional = 2, RequiredFinal = 3 };

class Match3PuzzleSettings {
 public:
  std::string label;  // editor text only; RefreshLabel rebuilds it
  int kind = 0;
  // Target groups to complete in one decoding game.
  int puzzlesToSolve = 0;
  // Seconds between two reshuffles of the board; 0 disables them.
  int rotationInterval = 0;
  // Seconds for the whole decoding game.
  int timeLimit = 15;
  // Translation key of the message revealed on success.
  std::string messageKey;
  // Largest number of distinct non-target glyph images (2 to 50).
  int glyphPoolSize = 25;
  // Chance (0 to 1) that a decoy group of the target's sprite is shown.
  float secondGroupChance = 0.7f;

  // "required" for kind 1, "required, final" for kind 3, "optional" for every other kind.
  std::string_view KindText() const;
  // "<messageKey> (<kind text>): <groups> groups, reshuffle every <n> s".
  void RefreshLabel();

  void Serialize(engine::Archive& a);
};

}  // namespace game
