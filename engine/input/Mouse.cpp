/*
 * Implements the current-device tracking of Pointer and the mouse built on it. Two file-level
 * pointers are kept, one for the current pointer and one for the current mouse, and a mouse
 * updates both. Delta is derived: when the position changes, the step from the last known position
 * is written to it.
 */
#include "engine/input/Mouse.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
Pointer* g_pointer = nullptr;
Mouse* g_mouse = nullptr;
}  // namespace

// --- Pointer ------------------------------------------------------------------------------

Pointer::~Pointer() {
  if (g_pointer == this) g_pointer = nullptr;
}

Pointer* Pointer::current() {
  InputSystem::EnsureInitialized();
  return g_pointer;
}

void Pointer::MakeCurrent() {
  if (added()) g_pointer = this;
}

void Pointer::OnRemoved() {
  if (g_pointer == this) g_pointer = nullptr;
}

// --- Mouse --------------------------------------------------------------------------------

Mouse::Mouse() : Pointer("Mouse", {"Pointer"}) {
  position_ = AddControl<Vector2Control>(nullptr, "position");
  delta_ = AddControl<Vector2Control>(nullptr, "delta");
  scroll_ = AddControl<Vector2Control>(nullptr, "scroll");
  leftButton_ = AddControl<ButtonControl>(nullptr, "leftButton");
  rightButton_ = AddControl<ButtonControl>(nullptr, "rightButton");
  middleButton_ = AddControl<ButtonControl>(nullptr, "middleButton");
  forwardButton_ = AddControl<ButtonControl>(nullptr, "forwardButton");
  backButton_ = AddControl<ButtonControl>(nullptr, "backButton");
  // Delta and scroll carry steps, not absolute values, so they are marked as accumulating.
  delta_->set_accumulates(true);
  scroll_->set_accumulates(true);
  // A lookup of "press" leads to the left button, in line with what press() returns.
  AddRedirect("press", leftButton_);
}

Mouse::~Mouse() {
  if (g_mouse == this) g_mouse = nullptr;
}

Mouse* Mouse::current() {
  InputSystem::EnsureInitialized();
  return g_mouse;
}

void Mouse::MakeCurrent() {
  if (!added()) return;
  g_mouse = this;
  // A mouse is also a pointer, so using it makes it the current one for Pointer::current() too.
  Pointer::MakeCurrent();
}

void Mouse::OnRemoved() {
  if (g_mouse == this) g_mouse = nullptr;
  // The override hides the base version, so it must be called here to clear g_pointer as well.
  Pointer::OnRemoved();
}

void Mouse::OnDescendantChanged(std::vector<InputControl*>& changed) {
  bool moved = false;
  // Ancestors count, so a change to just one component of the position is noticed too.
  for (InputControl* c : changed)
    if (position_->IsSameOrAncestorOf(c)) moved = true;
  if (!moved) return;
  const Vector2 pos = position_->ReadUnprocessedValue();
  // A move from (10, 5) to (14, 5) gives (4, 0). The first move is measured from the initial value
  // of lastPosition_.
  const Vector2 diff = pos - lastPosition_;
  lastPosition_ = pos;
  if (diff.x != 0.f || diff.y != 0.f) delta_->WriteValue(InputValue::Vec2(diff), changed);
}

}  // namespace engine
