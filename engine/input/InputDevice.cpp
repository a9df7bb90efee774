/*
 * Implements the root of a control tree: path lookup with redirect names as a fallback, a
 * depth-first listing, and the write path. ApplyWrite stores a value in one control and then lets
 * its ancestors react, and EndUpdate sends idle deltas back to zero through that same route.
 * Callers own the `changed` list, which is appended to and tells them whether anything moved.
 */
#include "engine/input/InputDevice.h"

#include "engine/input/InputSystem.h"
#include "engine/input/Vector2Control.h"

namespace engine {

InputDevice::InputDevice(std::string layout, std::vector<std::string> baseLayouts)
    : InputControl(layout, layout, InputValue::Kind::None) {
  layouts_.push_back(std::move(layout));
  for (auto& l : baseLayouts) layouts_.push_back(std::move(l));
  SetDevice(this);
}

InputDevice::~InputDevice() = default;

bool InputDevice::wasUpdatedThisFrame() const { return lastUpdate_ >= 0 && lastUpdate_ == InputSystem::updateCount(); }

std::vector<InputControl*> InputDevice::allControls() const {
  std::vector<InputControl*> out;
  // Children are pushed in reverse so that they pop in their own order: A with child A1, then B,
  // comes out as A, A1, B.
  std::vector<InputControl*> stack(children().rbegin(), children().rend());
  while (!stack.empty()) {
    InputControl* c = stack.back();
    stack.pop_back();
    out.push_back(c);
    for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(*it);
  }
  return out;
}

bool InputDevice::IsLayout(std::string_view layout) const {
  for (auto& l : layouts_)
    if (InputNameEquals(l, layout)) return true;
  return false;
}

InputControl* InputDevice::TryGetChildControl(std::string_view path) const {
  // Real paths win over redirects. With "press" redirected, "press/x" looks up "x" under the
  // target.
  if (InputControl* c = InputControl::TryGetChildControl(path)) return c;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& [name, target] : redirects_)
    if (InputNameEquals(name, head))
      return slash == std::string_view::npos ? target : target->TryGetChildControl(path.substr(slash + 1));
  return nullptr;
}

void InputDevice::MarkAdded(int id) {
  deviceId_ = id;
  added_ = true;
  OnAdded();
}

void InputDevice::MarkRemoved() {
  added_ = false;
  OnRemoved();
}

void InputDevice::ApplyWrite(InputControl* control, const InputValue& value, std::vector<InputControl*>& changed) {
  const size_t before = changed.size();
  control->WriteValue(value, changed);
  // Compares sizes because the list may already hold entries from earlier writes.
  if (changed.size() == before) return;
  for (InputControl* a = control->parent(); a; a = a->parent()) a->OnDescendantChanged(changed);
}

namespace {

// Depth first over the tree under `parent`, without building a list and without a cast per control:
// this runs every update.
void ZeroIdleDeltas(InputDevice& device, const InputControl& parent, long long now, std::vector<InputControl*>& changed) {
  for (InputControl* c : parent.children()) {
    if (c->accumulates_) {
      // The cast is unchecked, so accumulates_ may be set on nothing but a Vector2Control.
      auto* v = static_cast<Vector2Control*>(c);
      // A delta written in this update survives it and is zeroed at the end of a later update
      // without input.
      if (v->lastWriteUpdate() != now) {
        const Vector2 value = v->ReadUnprocessedValue();
        if (value.x != 0.f || value.y != 0.f) device.ApplyWrite(v, InputValue::Vec2(Vector2::zero()), changed);
      }
    }
    ZeroIdleDeltas(device, *c, now, changed);
  }
}

}  // namespace

void InputDevice::EndUpdate(std::vector<InputControl*>& changed) {
  ZeroIdleDeltas(*this, *this, InputSystem::updateCount(), changed);
}

}  // namespace engine
