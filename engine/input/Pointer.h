#pragma once
// A device with a screen position: the mouse, the touchscreen (its primary touch).
#include "engine/input/ButtonControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Vector2Control.h"

namespace engine {

class Pointer : public InputDevice {
 public:
  ~Pointer() override;
  // The pointer used or added last; null when none is added.
  static Pointer* current();
  void MakeCurrent() override;

  // Screen position in pixels, origin bottom-left.
  virtual Vector2Control* position() const = 0;
  // Movement since the previous input update (a position change also moves it).
  virtual Vector2Control* delta() const = 0;
  virtual ButtonControl* press() const = 0;

 protected:
  using InputDevice::InputDevice;
  void OnRemoved() override;
};

}  // namespace engine
