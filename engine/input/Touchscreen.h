#pragma once
// A touchscreen with one (primary) touch; its position, delta and press are the pointer's.
#include "engine/input/Pointer.h"
#include "engine/input/TouchControl.h"

namespace engine {

class Touchscreen : public Pointer {
 public:
  Touchscreen();
  ~Touchscreen() override;

  static Touchscreen* current();
  void MakeCurrent() override;

  TouchControl* primaryTouch() const { return primary_; }
  Vector2Control* position() const override { return primary_->position(); }
  Vector2Control* delta() const override { return primary_->delta(); }
  ButtonControl* press() const override { return primary_->press(); }

  // Engine internals.
  void BeginUpdate() override { primary_->AgePhase(); }

 protected:
  void OnRemoved() override;

 private:
  TouchControl* primary_ = nullptr;
};

}  // namespace engine
