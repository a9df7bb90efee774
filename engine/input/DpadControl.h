#pragma once
// A directional pad: four buttons, read together as a 2D vector (right - left, up - down).
#include <memory>

#include "engine/input/ButtonControl.h"
#include "engine/input/Vector2Control.h"

namespace engine {

class DpadControl : public Vector2Control {
 public:
  explicit DpadControl(std::string name);

  ButtonControl* up() const { return up_.get(); }
  ButtonControl* down() const { return down_.get(); }
  ButtonControl* left() const { return left_.get(); }
  ButtonControl* right() const { return right_.get(); }

  // Engine internals: a vector write presses the buttons it points to.
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;
  void OnDescendantChanged(std::vector<InputControl*>& changed) override;

 private:
  void UpdateAxes(std::vector<InputControl*>& changed);
  std::unique_ptr<ButtonControl> up_, down_, left_, right_;
};

}  // namespace engine
