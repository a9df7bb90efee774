/*
 * Builds the touchscreen around a single touch control, whose position, delta and press also
 * answer to the pointer's paths, and tracks the current touchscreen. Removal and destruction both
 * clear that global, so it cannot dangle.
 */
#include "engine/input/Touchscreen.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
Touchscreen* g_current = nullptr;
}

Touchscreen::Touchscreen() : Pointer("Touchscreen", {"Pointer"}) {
  primary_ = AddControl<TouchControl>(nullptr, "primaryTouch");
  AddRedirect("position", primary_->position());
  AddRedirect("delta", primary_->delta());
  AddRedirect("press", primary_->press());
}

Touchscreen::~Touchscreen() {
  if (g_current == this) g_current = nullptr;
}

Touchscreen* Touchscreen::current() {
  InputSystem::EnsureInitialized();
  return g_current;
}

void Touchscreen::MakeCurrent() {
  // A removed device must not become current again.
  if (!added()) return;
  g_current = this;
  Pointer::MakeCurrent();
}

void Touchscreen::OnRemoved() {
  if (g_current == this) g_current = nullptr;
  Pointer::OnRemoved();
}

}  // namespace engine
