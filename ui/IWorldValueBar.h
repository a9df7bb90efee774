#pragma once
// The world-space bar over a character, as the characters see it (ui implements it).
namespace game {

class IWorldValueBar {
 public:
  virtual ~IWorldValueBar() = default;
  // The value a full bar stands for.
  virtual void SetMaximum(float maximum) = 0;
  // Shows the bar filled to value / maximum (on the main thread's queue) and hides it after a while.
  virtual void SetValue(float value) = 0;
};

}  // namespace game
