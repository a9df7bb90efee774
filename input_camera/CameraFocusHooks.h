#pragma once
// The dialog window's handle on the level camera's focus: it raises slot 1's weight while the
// conversation partner speaks and lowers it again afterwards. Raise and Lower pair up: a second Raise
// before a Lower (or a Lower without a Raise) changes nothing, so the weight always comes back to
// where it was and never goes below zero. In listed levels the weight is set to 2 and 0 instead.
namespace game {

class CameraTargetGroupFocus;

class CameraFocusHooks {
 public:
  static constexpr float kListedRaisedWeight = 2.f;
  static constexpr float kListedLoweredWeight = 0.f;
  static constexpr float kStep = 1.f;

  // The level manager's focus; null outside a level.
  static CameraTargetGroupFocus* Current();

  void Raise();
  void Lower();
  bool raised() const { return raised_; }

 private:
  bool raised_ = false;
};

}  // namespace game
