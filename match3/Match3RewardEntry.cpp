/*
 * Builds a reward row's label from its kind, count and factor, and passes its fields to the
 * archive.
 */
#include "match3/Match3RewardEntry.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/core/Archive.h"

namespace game {

namespace {
// Removed from the kind's name, in this order.
constexpr std::array<std::string_view, 3> kLabelNoise = {"Reward", "Puzzle", "_"};
constexpr std::string_view kLabelSeparator = " | ";

void RemoveAll(std::string& text, std::string_view part) {
  // Searching resumes at the cut, where the following text has moved up.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

void Match3RewardEntry::RefreshLabel() {
  std::string name = engine::EnumToString(kind);
  // RewardRequiredPuzzle becomes "Required", so a count of 3 and a factor of 1.5 give "Required |
  // 3 x 1.5".
  for (std::string_view part : kLabelNoise) RemoveAll(name, part);
  label = fmt::format("{}{}{} x {}", name, kLabelSeparator, count, factor);
}

void Match3RewardEntry::Serialize(engine::Archive& a) {
  a("label", label);
  a("kind", kind);
  a("count", count);
  a("factor", factor);
}

}  // namespace game
