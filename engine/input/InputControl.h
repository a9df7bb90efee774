#pragma once
// The base of every input control: a named node in a device's control tree (a key, a stick, an axis).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class InputDevice;

// A control's value: one float (axes, buttons, keys) or a 2D vector (sticks, positions, deltas).
struct InputValue {
  enum class Kind { None, Float, Vector2 };
  Kind kind = Kind::None;
  float x = 0.f;
  float y = 0.f;

  static InputValue Float(float v) { return {Kind::Float, v, 0.f}; }
  static InputValue Vec2(Vector2 v) { return {Kind::Vector2, v.x, v.y}; }
  float magnitude() const;
  Vector2 AsVector2() const { return {x, y}; }
  bool IsZero() const { return x == 0.f && y == 0.f; }
  friend bool operator==(const InputValue& a, const InputValue& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y;
  }
  // "0.5" or "0.5,1"
  std::string ToString() const;
};

class InputControl {
 public:
  virtual ~InputControl();
  InputControl(const InputControl&) = delete;
  InputControl& operator=(const InputControl&) = delete;

  const std::string& name() const { return name_; }
  const std::string& displayName() const { return displayName_.empty() ? name_ : displayName_; }
  // "Button", "Key", "Axis", "Vector2", "Stick", "Dpad", "Touch", or the device's layout.
  const std::string& layout() const { return layout_; }
  const std::vector<std::string>& aliases() const { return aliases_; }
  // "/Gamepad/leftStick/x"
  std::string path() const;
  std::string ToString() const { return path(); }
  InputDevice* device() const { return device_; }
  InputControl* parent() const { return parent_; }
  const std::vector<InputControl*>& children() const { return children_; }
  // Float or Vector2 (None for devices).
  InputValue::Kind valueType() const { return kind_; }

  // A child by name or alias, "a/b" for nested ones, case-insensitive; null when missing.
  virtual InputControl* TryGetChildControl(std::string_view path) const;

  // The value after the control's own processing (stick deadzones, clamps).
  virtual InputValue ReadValueAsInputValue() const { return {}; }
  float EvaluateMagnitude() const { return ReadValueAsInputValue().magnitude(); }
  bool IsActuated(float threshold = 0.f) const;
  // True when this control is `other` or one of its ancestors.
  bool IsSameOrAncestorOf(const InputControl* other) const;

 protected:
  InputControl(std::string name, std::string layout, InputValue::Kind kind);

 // Engine internals: the device builds the tree and the input system writes event values.
 public:
  // Stores a value from an event; appends every control whose state changed.
  virtual void WriteValue(const InputValue& value, std::vector<InputControl*>& changed);
  // Runs on each ancestor of a written control, with what changed (derived state updates here).
  virtual void OnDescendantChanged(std::vector<InputControl*>& changed) { (void)changed; }
  void AddChild(InputControl* child);
  void SetDevice(InputDevice* d) { device_ = d; }
  void AddAlias(std::string alias) { aliases_.push_back(std::move(alias)); }
  void SetDisplayName(std::string n) { displayName_ = std::move(n); }
  void SetControlName(std::string n) { name_ = std::move(n); }
  bool MatchesName(std::string_view n) const;
  // Set only on a Vector2Control whose writes add up within one update, so the end of an update
  // finds those without a cast.
  bool accumulates_ = false;

 private:
  std::string name_;
  std::string displayName_;
  std::string layout_;
  InputValue::Kind kind_;
  std::vector<std::string> aliases_;
  InputDevice* device_ = nullptr;
  InputControl* parent_ = nullptr;
  std::vector<InputControl*> children_;
};

// Case-insensitive ASCII comparison, the rule for control, action and map names.
bool InputNameEquals(std::string_view a, std::string_view b);

}  // namespace engine
