/*
 * Turns a puzzle entry into readable editor text and passes its fields to the archive under fixed
 * names.
 */
#include "match3/Match3PuzzleSettings.h"

#include <fmt/format.h>

#include "engine/core/Archive.h"

namespace game {

std::string_view Match3PuzzleSettings::KindText() const {
  // A kind outside the enum is allowed here and falls through to "optional".
  switch (static_cast<Match3PuzzleKind>(kind)) {
    case Match3PuzzleKind::Required: return "required";
    case Match3PuzzleKind::RequiredFinal: return "required, final";
    default: return "optional";
  }
}

void Match3PuzzleSettings::RefreshLabel() {
  // Key "m1", kind 3, 4 groups and interval 10 give "m1 (required, final): 4 groups, reshuffle
  // every 10 s".
  label = fmt::format("{} ({}): {} groups, reshuffle every {} s", messageKey, KindText(), puzzlesToSolve,
                      rotationInterval);
}

void Match3PuzzleSettings::Serialize(engine::Archive& a) {
  a("label", label);
  a("kind", kind);
  a("puzzlesToSolve", puzzlesToSolve);
  a("rotationInterval", rotationInterval);
  a("timeLimit", timeLimit);
  a("messageKey", messageKey);
  a("glyphPoolSize", glyphPoolSize);
  a("secondGroupChance", secondGroupChance);
}

}  // namespace game
