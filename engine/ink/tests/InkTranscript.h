#pragma once
// Plays a story under a list of choice indices and writes the transcript in the format of the
// reference script (scripts/ink-fixtures.js): "L: line", "T: tag", "C<i>: choice", "CT: choice tag",
// "> i", then END or STOP.
#include <string>
#include <vector>

#include "engine/ink/Story.h"

namespace engine::ink::testing {

inline std::string PlayTranscript(Story& story, const std::vector<int>& picks) {
  std::string out;
  size_t taken = 0;
  for (;;) {
    while (story.canContinue()) {
      std::string line = story.Continue();
      if (!line.empty() && line.back() == '\n') line.pop_back();
      out += "L: " + line + "\n";
      for (const auto& t : story.currentTags()) out += "T: " + t + "\n";
    }
    const auto& choices = story.currentChoices();
    if (choices.empty()) {
      out += "END\n";
      break;
    }
    for (const auto& c : choices) {
      out += "C" + std::to_string(c.index) + ": " + c.text + "\n";
      for (const auto& t : c.tags) out += "CT: " + t + "\n";
    }
    if (taken >= picks.size()) {
      out += "STOP\n";
      break;
    }
    const int pick = picks[taken++];
    out += "> " + std::to_string(pick) + "\n";
    story.ChooseChoiceIndex(pick);
  }
  return out;
}

// Numbers after "// <key>:" on a line of an ink source.
inline std::vector<int> HeaderNumbers(const std::string& source, const std::string& key) {
  std::vector<int> out;
  const std::string marker = "// " + key + ":";
  const auto at = source.find(marker);
  if (at == std::string::npos) return out;
  const auto end = source.find('\n', at);
  std::string rest = source.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != ' ') ++j;
    if (j > i) out.push_back(std::stoi(rest.substr(i, j - i)));
    i = j;
  }
  return out;
}

}  // namespace engine::ink::testing
