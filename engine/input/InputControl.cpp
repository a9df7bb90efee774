/*
 * Implements the control tree that devices are built from: values, names, paths, child lookup and
 * parent links, plus the mapping between keys and control names. Lookups walk down through
 * children, while paths and ancestor tests walk up through parents. Name matching goes through
 * InputNameEquals, so case is ignored throughout.
 */
#include "engine/input/InputControl.h"

#include <cctype>
#include <cmath>

#include "engine/input/InputDevice.h"
#include "engine/input/Key.h"

namespace engine {

float InputValue::magnitude() const {
  if (kind == Kind::Vector2) return std::sqrt(x * x + y * y);
  return std::fabs(x);
}

std::string InputValue::ToString() const {
  auto num = [](float f) {
    // to_string gives six decimals, so 0.5 arrives as "0.500000" and is cut to "0.5", and 1 goes
    // from "1.000000" through "1." to "1".
    std::string s = std::to_string(f);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  if (kind == Kind::Vector2) return num(x) + "," + num(y);
  if (kind == Kind::Float) return num(x);
  return "none";
}

bool InputNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The unsigned char casts matter because tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

InputControl::InputControl(std::string name, std::string layout, InputValue::Kind kind)
    : name_(std::move(name)), layout_(std::move(layout)), kind_(kind) {}

InputControl::~InputControl() = default;

std::string InputControl::path() const {
  std::string p;
  for (const InputControl* c = this; c; c = c->parent_) p = "/" + c->name_ + p;
  return p;
}

bool InputControl::MatchesName(std::string_view n) const {
  if (InputNameEquals(name_, n)) return true;
  for (auto& a : aliases_)
    if (InputNameEquals(a, n)) return true;
  return false;
}

// Resolves one segment per call and recurses for the rest: "leftStick/x" splits into "leftStick"
// and "x". An empty path means this control itself, which is how a path naming only a device
// resolves. The first child matching a segment decides the result; later siblings are not tried if
// the rest fails below it.
InputControl* InputControl::TryGetChildControl(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return const_cast<InputControl*>(this);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (InputControl* c : children_)
    if (c->MatchesName(head)) return rest.empty() ? c : c->TryGetChildControl(rest);
  return nullptr;
}

bool InputControl::IsActuated(float threshold) const {
  const float m = EvaluateMagnitude();
  // A zero threshold needs a strict comparison, otherwise a control at rest with magnitude 0 would
  // count as actuated.
  return threshold <= 0.f ? m > 0.f : m >= threshold;
}

bool InputControl::IsSameOrAncestorOf(const InputControl* other) const {
  for (const InputControl* c = other; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

void InputControl::WriteValue(const InputValue&, std::vector<InputControl*>&) {}

// Links the child without taking ownership; whoever created it must keep it alive while the tree
// is used.
void InputControl::AddChild(InputControl* child) {
  child->parent_ = this;
  children_.push_back(child);
  // A subtree built before it joins a device learns its device now.
  std::vector<InputControl*> stack{child};
  while (!stack.empty()) {
    InputControl* c = stack.back();
    stack.pop_back();
    // Without a device yet, this is the device itself when the parent is one, or null while a
    // detached subtree such as a stick is being assembled.
    c->device_ = device_ ? device_ : dynamic_cast<InputDevice*>(this);
    for (InputControl* k : c->children_) stack.push_back(k);
  }
}

// --- keys -------------------------------------------------------------------------------

std::string_view KeyControlName(Key key) {
  switch (key) {
#define ENGINE_INPUT_KEY_NAME(e, stem, control) \
  case Key::e:                                  \
    return control;
    ENGINE_INPUT_KEYS(ENGINE_INPUT_KEY_NAME)
#undef ENGINE_INPUT_KEY_NAME
    default:
      return {};
  }
}

std::optional<Key> KeyFromControlName(std::string_view name) {
  // Starts at 1, so the key with value 0 is never returned.
  for (int i = 1; i <= kKeyCount; ++i)
    if (InputNameEquals(KeyControlName(static_cast<Key>(i)), name)) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine
