#pragma once
// A thumbstick: a 2D control whose value has the radial deadzone of the input settings applied,
// with up/down/left/right buttons derived from it.
#include <memory>

#include "engine/input/ButtonControl.h"
#include "engine/input/Vector2Control.h"

namespace engine {

class StickControl : public Vector2Control {
 public:
  explicit StickControl(std::string name);

  Vector2 ReadValue() const override;
  ButtonControl* up() const { return up_.get(); }
  ButtonControl* down() const { return down_.get(); }
  ButtonControl* left() const { return left_.get(); }
  ButtonControl* right() const { return right_.get(); }

  // Engine internals.
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;
  void OnDescendantChanged(std::vector<InputControl*>& changed) override;

 private:
  void UpdateDirections(std::vector<InputControl*>& changed);
  std::unique_ptr<ButtonControl> up_, down_, left_, right_;
};

}  // namespace engine
