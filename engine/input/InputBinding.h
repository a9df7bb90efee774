#pragma once
// One binding of an action: a control path, or a composite (a "2DVector" of four key parts).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputBinding {
  std::string name;              // a composite part's name ("up", "negative"), or the composite's own
  std::string id;
  std::string path;              // "<Keyboard>/space", "<Gamepad>/leftStick", or "2DVector" for a composite
  std::string interactions;      // kept for files; only the default interaction is run
  std::string processors;        // "invertVector2", "scale(factor=2)", "normalize", "stickDeadzone(min=0.2)"...
  std::string groups;            // control schemes, ';'-separated ("Keyboard&Mouse;Gamepad")
  std::string action;            // the action's name inside its map
  bool isComposite = false;
  bool isPartOfComposite = false;

  InputBinding() = default;
  InputBinding(std::string path_, std::string action_ = "", std::string groups_ = "")
      : path(std::move(path_)), groups(std::move(groups_)), action(std::move(action_)) {}

  // True when `group` is one of the binding's groups (case-insensitive).
  bool InGroup(std::string_view group) const;
  std::vector<std::string> groupList() const;
  std::string ToString() const;
};

}  // namespace engine
