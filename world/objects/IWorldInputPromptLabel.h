#pragma once
// A world-space prompt whose text is a localized format filled with the symbol of an input device
// kind (InputDeviceKind: 0 keyboard and mouse, 1 gamepad, 2 any other); the player's mine prompt.
#include <string>

namespace game {

class IWorldInputPromptLabel {
 public:
  virtual ~IWorldInputPromptLabel() = default;
  // The format with the kind's symbol; a kind outside 0 to 2 leaves the text as it is.
  virtual void SetText(int deviceKind) = 0;
  virtual void SetRawText(const std::string& text) = 0;
  // SetText with the current input scheme's kind, then the label's object is activated.
  virtual void Show() = 0;
};

}  // namespace game
