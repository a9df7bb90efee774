/*
 * Splits a binding's semicolon-separated groups for membership tests and formats bindings as text.
 */
#include "engine/input/InputBinding.h"

#include "engine/input/InputControl.h"

namespace engine {

std::vector<std::string> InputBinding::groupList() const {
  std::vector<std::string> out;
  size_t start = 0;
  // The last group has no ';', so end becomes size() and start then size() + 1, which ends the
  // loop. "Keyboard&Mouse; Gamepad" yields "Keyboard&Mouse" and "Gamepad", the space trimmed;
  // empty entries are dropped.
  while (start <= groups.size()) {
    size_t end = groups.find(';', start);
    if (end == std::string::npos) end = groups.size();
    std::string g = groups.substr(start, end - start);
    while (!g.empty() && g.front() == ' ') g.erase(g.begin());
    while (!g.empty() && g.back() == ' ') g.pop_back();
    if (!g.empty()) out.push_back(std::move(g));
    start = end + 1;
  }
  return out;
}

bool InputBinding::InGroup(std::string_view group) const {
  for (auto& g : groupList())
    if (InputNameEquals(g, group)) return true;
  return false;
}

// A composite part named "up" prints as "up:<Keyboard>/w[Keyboard&Mouse]".
std::string InputBinding::ToString() const {
  std::string s = isPartOfComposite ? name + ":" + path : path;
  if (!groups.empty()) s += "[" + groups + "]";
  return s;
}

}  // namespace engine
