/*
 * Turns bindings, written as text paths with optional processors, into device controls and drives
 * an action through its phases as those controls change. Resolve caches the matching controls and
 * is repeated when the device or mask generation moves on. Evaluate then reads each resolved
 * binding, picks the strongest, applies the action's own processors and lets the action type
 * decide which phases to fire. Callbacks run in the middle of this and may disable, re-enable or
 * destroy the action, so the result of Fire tells the caller whether it may continue. Bindings can
 * be added only while the action is disabled.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/ButtonControl.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/InputExceptions.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace detail {
void LogInputCallbackException(const std::string& where, const char* what) {
  Debug::LogError("Exception in " + (where.empty() ? std::string("input callback") : where) + ": " + what);
}
}  // namespace detail

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The full message text is the key, so the same warning is given once per run however often
// bindings are resolved or values evaluated.
void WarnOnce(const std::string& message) {
  static std::set<std::string> warned;
  if (warned.insert(message).second) Debug::LogWarning(message);
}

// "name(a=1,b=2)" -> name and parameters.
struct Call {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;
  // Takes the first parameter with this name, ignoring case as InputNameEquals does. Text that is
  // neither a number nor true or false yields the fallback, as does a missing parameter.
  float Get(std::string_view key, float fallback) const {
    for (auto& [k, v] : params)
      if (InputNameEquals(k, key)) {
        float f = fallback;
        auto r = std::from_chars(v.data(), v.data() + v.size(), f);
        if (r.ec == std::errc()) return f;
        if (InputNameEquals(v, "true")) return 1.f;
        if (InputNameEquals(v, "false")) return 0.f;
        return fallback;
      }
    return fallback;
  }
};

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Splits on commas outside parentheses: "scale(factor=2),invert" gives two calls, because the
// depth count protects commas between parameters. Empty items are dropped, a parameter without '='
// is ignored, and a missing closing parenthesis lets the parameters run to the end of the item.
std::vector<Call> ParseCalls(std::string_view text) {
  std::vector<Call> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    int depth = 0;
    while (end < text.size() && !(depth == 0 && text[end] == ',')) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')') --depth;
      ++end;
    }
    std::string item = Trim(text.substr(i, end - i));
    i = end + 1;
    if (item.empty()) continue;
    Call c;
    const size_t open = item.find('(');
    c.name = Trim(item.substr(0, open));
    if (open != std::string::npos) {
      const size_t close = item.rfind(')');
      std::string inner = item.substr(open + 1, (close == std::string::npos ? item.size() : close) - open - 1);
      size_t j = 0;
      // The <= lets the last parameter through: its comma is set to inner.size(), which moves j
      // one past the end and stops the loop.
      while (j <= inner.size()) {
        size_t comma = inner.find(',', j);
        if (comma == std::string::npos) comma = inner.size();
        std::string kv = inner.substr(j, comma - j);
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) c.params.emplace_back(Trim(kv.substr(0, eq)), Trim(kv.substr(eq + 1)));
        j = comma + 1;
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Parses each distinct text once. Entries are never removed and unordered_map keeps references
// valid when it grows, so callers may hold the result while other texts are added.
const std::vector<Call>& CachedCalls(const std::string& text) {
  static std::unordered_map<std::string, std::vector<Call>> cache;
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.emplace(text, ParseCalls(text)).first;
  return it->second;
}

// Rescales the range between min and max to 0..1 and keeps the sign. With min 0.2 and max 0.9,
// -0.55 becomes -(0.35 / 0.7) = -0.5, 0.1 becomes 0 and 0.95 becomes 1. If max is not above min,
// whatever reaches min gives full strength, which avoids dividing by zero.
float Deadzone(float value, float min, float max) {
  const float a = std::fabs(value);
  if (a < min) return 0.f;
  if (a > max || max <= min) return value < 0.f ? -1.f : 1.f;
  return (value < 0.f ? -1.f : 1.f) * (a - min) / (max - min);
}

// `owner` names the action in a warning; it is only called then (an evaluation builds no text).
template <class OwnerName>
InputValue ApplyProcessors(const std::string& list, InputValue v, const OwnerName& owner) {
  // Processors run in list order, each on the result of the one before, so order matters: 0.5
  // through "invert,clamp" becomes -0.5 and then 0, while "clamp,invert" ends at -0.5.
  if (list.empty() || v.kind == InputValue::Kind::None) return v;
  const InputSettings& s = InputSystem::settings();
  for (const Call& c : CachedCalls(list)) {
    const std::string n = Lower(c.name);
    if (n == "invert") {
      v.x = -v.x;
      v.y = -v.y;
    } else if (n == "invertvector2") {
      if (c.Get("invertX", 1.f) != 0.f) v.x = -v.x;
      if (c.Get("invertY", 1.f) != 0.f) v.y = -v.y;
    } else if (n == "scale") {
      const float f = c.Get("factor", 1.f);
      v.x *= f;
      v.y *= f;
    } else if (n == "scalevector2") {
      v.x *= c.Get("x", 1.f);
      v.y *= c.Get("y", 1.f);
    } else if (n == "normalizevector2" || (n == "normalize" && v.kind == InputValue::Kind::Vector2)) {
      const Vector2 nv = v.AsVector2().normalized();
      v.x = nv.x;
      v.y = nv.y;
    } else if (n == "normalize") {
      const float mn = c.Get("min", 0.f), mx = c.Get("max", 1.f), zero = c.Get("zero", mn);
      // For a plain number this maps a range, with zero defaulting to min: min 2 and max 6 turn 5
      // into (5 - 2) / 4 = 0.75. An empty range leaves the value unchanged.
      if (mx != mn) v.x = (v.x - zero) / (mx - mn);
    } else if (n == "clamp") {
      // The upper bound is raised to at least min because std::clamp is undefined when its bounds
      // are reversed.
      v.x = std::clamp(v.x, c.Get("min", 0.f), std::max(c.Get("min", 0.f), c.Get("max", 1.f)));
    } else if (n == "axisdeadzone") {
      v.x = Deadzone(v.x, c.Get("min", s.defaultDeadzoneMin), c.Get("max", s.defaultDeadzoneMax));
    } else if (n == "stickdeadzone") {
      // Works on the length, so the direction is kept. With min 0.3 and max 0.8, (0.3, 0.4) has
      // length 0.5, which becomes 0.4, so both parts are scaled by 0.8 to (0.24, 0.32). The test
      // for m > 0 prevents dividing by zero.
      const float m = v.AsVector2().magnitude();
      const float nm = Deadzone(m, c.Get("min", s.defaultDeadzoneMin), c.Get("max", s.defaultDeadzoneMax));
      if (m > 0.f) {
        v.x *= nm / m;
        v.y *= nm / m;
      }
    } else {
      WarnOnce("Input processor '" + c.name + "' of " + owner() + " is not supported; it is ignored");
    }
  }
  return v;
}

// A control type named neither here nor in ExpectsFloat puts no restriction on the controls a
// binding may find.
bool ExpectsVector(std::string_view t) {
  return InputNameEquals(t, "Vector2") || InputNameEquals(t, "Stick") || InputNameEquals(t, "Dpad");
}
bool ExpectsFloat(std::string_view t) {
  return InputNameEquals(t, "Button") || InputNameEquals(t, "Axis") || InputNameEquals(t, "Key") ||
         InputNameEquals(t, "Analog") || InputNameEquals(t, "Integer");
}

// True in both directions of the control tree, so a change reported for a whole stick matches a
// binding to one of its axes, and the reverse. Null overlaps nothing.
bool Overlaps(const InputControl* a, const InputControl* b) {
  return a && b && (a->IsSameOrAncestorOf(b) || b->IsSameOrAncestorOf(a));
}

// Keeps the kind, so a canceled Vector2 action can still be read as a Vector2 instead of throwing
// in ReadValueFloat or ReadValueVector2.
InputValue ZeroOf(InputValue::Kind k) { return InputValue{k, 0.f, 0.f}; }

}  // namespace

const char* InputActionPhaseName(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Disabled: return "Disabled";
    case InputActionPhase::Waiting: return "Waiting";
    case InputActionPhase::Started: return "Started";
    case InputActionPhase::Performed: return "Performed";
    case InputActionPhase::Canceled: return "Canceled";
  }
  return "?";
}

const char* InputActionTypeName(InputActionType type) {
  switch (type) {
    case InputActionType::Value: return "Value";
    case InputActionType::Button: return "Button";
    case InputActionType::PassThrough: return "PassThrough";
  }
  return "?";
}

// --- value reads --------------------------------------------------------------------------

namespace detail {

static std::string Describe(const InputAction* action, const InputControl* control) {
  std::string s = "action '" + (action ? action->ToString() : std::string("?")) + "'";
  if (control) s += " (control '" + control->path() + "')";
  return s;
}

// Throws just for a Vector2. A value of kind None is let through, so reading an action with no
// value yet is not an error.
float ReadValueFloat(const InputValue& v, const InputAction* action, const InputControl* control) {
  if (v.kind == InputValue::Kind::Vector2)
    throw InvalidOperationException("Cannot read a float from " + Describe(action, control) + ": its value is a Vector2");
  return v.x;
}

Vector2 ReadValueVector2(const InputValue& v, const InputAction* action, const InputControl* control) {
  if (v.kind == InputValue::Kind::Float)
    throw InvalidOperationException("Cannot read a Vector2 from " + Describe(action, control) + ": its value is a float");
  return v.AsVector2();
}

}  // namespace detail

// Compares the magnitude, so it also works for vectors. A canceled context carries zero and thus
// reads false for any press point above zero.
bool InputAction::CallbackContext::ReadValueAsButton() const {
  return value_.magnitude() >= InputSystem::settings().defaultButtonPressPoint;
}

std::string InputAction::CallbackContext::ToString() const {
  return std::string("{ action=") + (action_ ? action_->ToString() : "?") + " phase=" + InputActionPhaseName(phase_) +
         " control=" + (control_ ? control_->path() : "none") + " value=" + value_.ToString() + " }";
}

// --- construction ---------------------------------------------------------------------------

InputAction::InputAction(std::string name, InputActionType type, std::string binding, std::string interactions,
                         std::string processors, std::string expectedControlType)
    : name_(std::move(name)),
      interactions_(std::move(interactions)),
      processors_(std::move(processors)),
      expectedControlType_(std::move(expectedControlType)),
      type_(type) {
  // The first binding is stored directly rather than through AddBinding, and SetMap(nullptr) then
  // gives the callback lists their labels before the action belongs to a map.
  InputSystem::RegisterAction(this);
  if (!binding.empty()) bindings_.emplace_back(std::move(binding), name_);
  SetMap(nullptr);
}

// Tells InputSystem that the action is gone but, unlike Disable, fires no canceled callback.
InputAction::~InputAction() {
  if (enabled_) InputSystem::ActionDisabled(this);
  InputSystem::UnregisterAction(this);
}

// map_ must be set before the labels are built, since ToString puts the map's name in front of the
// action's.
void InputAction::SetMap(InputActionMap* map) {
  map_ = map;
  const std::string self = "'" + ToString() + "'";
  started.set_label("'started' callbacks of " + self);
  performed.set_label("'performed' callbacks of " + self);
  canceled.set_label("'canceled' callbacks of " + self);
}

std::string InputAction::ToString() const { return map_ ? map_->name() + "/" + name_ : name_; }

void InputAction::ThrowIfEnabled(const char* what) const {
  if (enabled_) throw InvalidOperationException(std::string("Cannot ") + what + " of action '" + ToString() + "' while it is enabled");
}

InputAction& InputAction::AddBinding(std::string path, std::string interactions, std::string processors, std::string groups) {
  InputBinding b(std::move(path), name_, std::move(groups));
  b.interactions = std::move(interactions);
  b.processors = std::move(processors);
  return AddBinding(std::move(b));
}

InputAction& InputAction::AddBinding(InputBinding binding) {
  ThrowIfEnabled("add a binding");
  // Whatever action name the binding came with is replaced by this action's own.
  binding.action = name_;
  bindings_.push_back(std::move(binding));
  // Marks the cached controls as stale, so the next EnsureResolved rebuilds them.
  resolvedGlobal_ = -1;
  return *this;
}

// The composite text, parameters included, is stored as the path, and Resolve parses it from
// there. Parts belong to a composite by position: With appends to the end of the list, so add all
// the parts before any other binding, or Resolve will not attach them.
InputAction::CompositeSyntax InputAction::AddCompositeBinding(std::string composite, std::string interactions,
                                                              std::string processors) {
  ThrowIfEnabled("add a binding");
  InputBinding b(composite, name_);
  b.name = composite;
  b.isComposite = true;
  b.interactions = std::move(interactions);
  b.processors = std::move(processors);
  bindings_.push_back(std::move(b));
  resolvedGlobal_ = -1;
  return CompositeSyntax(this);
}

InputAction::CompositeSyntax& InputAction::CompositeSyntax::With(std::string part, std::string path, std::string groups,
                                                                 std::string processors) {
  action_->ThrowIfEnabled("add a binding");
  InputBinding b(std::move(path), action_->name_, std::move(groups));
  b.name = std::move(part);
  b.processors = std::move(processors);
  b.isPartOfComposite = true;
  action_->bindings_.push_back(std::move(b));
  action_->resolvedGlobal_ = -1;
  return *this;
}

// --- resolution -----------------------------------------------------------------------------

void InputAction::Resolve() {
  // Rebuilds the cache from the bindings in their order. Devices are first narrowed to the asset's
  // list, if it has one; bindings outside the asset's mask are skipped, and those that find no
  // control leave no entry.
  resolved_.clear();
  InputActionAsset* asset = map_ ? map_->asset() : nullptr;
  std::vector<InputDevice*> devices = InputSystem::devices();
  if (asset && asset->devices()) {
    const auto& allowed = *asset->devices();
    std::erase_if(devices, [&](InputDevice* d) { return std::find(allowed.begin(), allowed.end(), d) == allowed.end(); });
  }
  const std::optional<std::string> mask = asset ? asset->bindingMask() : std::nullopt;
  auto masked = [&](const InputBinding& b) { return mask && !b.InGroup(*mask); };
  auto typeFits = [&](InputControl* c) {
    // Rejects only a definite mismatch of kinds; a control whose value is neither a float nor a
    // Vector2 passes.
    if (ExpectsVector(expectedControlType_) && c->valueType() == InputValue::Kind::Float) return false;
    if (ExpectsFloat(expectedControlType_) && c->valueType() == InputValue::Kind::Vector2) return false;
    return true;
  };
  auto find = [&](const InputBinding& b, bool checkType) {
    std::vector<InputControl*> found = InputControlPath::TryFindControls(b.path, devices);
    if (checkType)
      std::erase_if(found, [&](InputControl* c) {
        if (typeFits(c)) return false;
        WarnOnce("Binding '" + b.path + "' of action '" + ToString() + "' gives a control of the wrong kind for '" +
                 expectedControlType_ + "'; it is ignored");
        return true;
      });
    return found;
  };

  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    // Parts that follow a composite are consumed by the inner loop below, so this is reached only
    // by a part with no composite before it.
    if (b.isPartOfComposite) continue;  // a part without its composite
    if (!b.isComposite) {
      if (masked(b)) continue;
      Resolved r;
      r.binding = i;
      r.controls = find(b, true);
      r.processors = b.processors;
      if (!r.controls.empty()) resolved_.push_back(std::move(r));
      continue;
    }
    Resolved r;
    r.binding = i;
    r.composite = true;
    r.processors = b.processors;
    const std::vector<Call>& calls = CachedCalls(b.path);
    const std::string kind = calls.empty() ? std::string() : Lower(calls.front().name);
    if (kind == "2dvector" || kind == "dpad") {
      r.compositeKind = "2dvector";
      // Mode 0 gives digital directions normalised to length 1, mode 2 keeps the analog strengths,
      // and another value gives digital directions without normalising. BindingValue applies it.
      r.mode = static_cast<int>(calls.front().Get("mode", 0.f));
    } else if (kind == "1daxis" || kind == "axis") {
      r.compositeKind = "1daxis";
      r.minValue = calls.front().Get("minValue", -1.f);
      r.maxValue = calls.front().Get("maxValue", 1.f);
    } else {
      // compositeKind stays empty here, which makes the loop below step over the parts without
      // resolving them.
      WarnOnce("Composite '" + b.path + "' of action '" + ToString() + "' is not supported; it is ignored");
    }
    size_t j = i + 1;
    for (; j < bindings_.size() && bindings_[j].isPartOfComposite; ++j) {
      const InputBinding& part = bindings_[j];
      // The mask is tested on each part and not on the composite itself, so one composite can hold
      // parts for several groups and keep just the matching ones.
      if (r.compositeKind.empty() || masked(part)) continue;
      // No type check here: a part is read through EvaluateMagnitude, which gives a float whatever
      // the control's kind.
      std::vector<InputControl*> controls = find(part, false);
      if (controls.empty()) continue;
      // Several bindings for the same part, such as two keys for "up", are merged into one entry
      // whose controls compete by strength.
      auto it = std::find_if(r.parts.begin(), r.parts.end(), [&](const Part& p) { return InputNameEquals(p.name, part.name); });
      if (it == r.parts.end()) r.parts.push_back(Part{Lower(part.name), std::move(controls), part.processors});
      else it->controls.insert(it->controls.end(), controls.begin(), controls.end());
    }
    // The for loop adds one, so this continues right after the last part. Without it, the parts
    // would be visited again.
    i = j - 1;
    if (!r.parts.empty()) resolved_.push_back(std::move(r));
  }
  // Both stamps are compared by EnsureResolved. An action without an asset uses 0 as its mask
  // stamp.
  resolvedGlobal_ = InputSystem::resolveGeneration();
  resolvedMask_ = asset ? asset->maskGeneration() : 0;
}

void InputAction::EnsureResolved() {
  InputActionAsset* asset = map_ ? map_->asset() : nullptr;
  if (resolvedGlobal_ != InputSystem::resolveGeneration() || resolvedMask_ != (asset ? asset->maskGeneration() : 0))
    Resolve();
}

// May list a control more than once when several bindings reach it.
std::vector<InputControl*> InputAction::controls() {
  EnsureResolved();
  std::vector<InputControl*> out;
  for (auto& r : resolved_) {
    out.insert(out.end(), r.controls.begin(), r.controls.end());
    for (auto& p : r.parts) out.insert(out.end(), p.controls.begin(), p.controls.end());
  }
  return out;
}

// Rebuilds the bindings of a possibly running action. If the driving control is still bound, the
// action is simply evaluated again with its phase kept; if not, it is canceled with a zero of the
// same kind and returned to Waiting.
void InputAction::ReResolve() {
  Resolve();
  if (!enabled_) return;
  const double now = Time::unscaledTimeAsDouble();
  if (IsInProgress()) {
    bool stillBound = false;
    for (InputControl* c : controls()) stillBound = stillBound || c == activeControl_;
    if (stillBound) {
      Evaluate(nullptr, now);
      return;
    }
    // The driving control left the bindings: the action ends, and may start again from the new ones.
    InputControl* control = activeControl_;
    const InputValue zero = ZeroOf(value_.kind);
    value_ = zero;
    // False means a callback disabled, restarted or destroyed the action, so its members must be
    // left alone.
    if (!Fire(InputActionPhase::Canceled, control, zero, now)) return;
    phase_ = InputActionPhase::Waiting;
    activeControl_ = nullptr;
  }
  // Hands a waiting Value action to InputSystem with the same flag that Enable passes for this
  // type.
  if (type_ == InputActionType::Value && phase_ == InputActionPhase::Waiting) InputSystem::ActionEnabled(this, true);
}

// Drops the control pointers and the value without firing callbacks. The update stamps return to
// -1, so the WasPressed, WasReleased and WasPerformed queries read false, and an enabled action
// stays enabled in Waiting.
void InputAction::ForgetControls() {
  resolved_.clear();
  resolvedGlobal_ = -1;
  activeControl_ = nullptr;
  value_ = {};
  pressed_ = false;
  pressedUpdate_ = releasedUpdate_ = performedUpdate_ = -1;
  if (enabled_) phase_ = InputActionPhase::Waiting;
}

// Returns the entry from the changed list, not the bound control it touches. The order of that
// list decides when several match.
InputControl* InputAction::FirstOverlap(const std::vector<InputControl*>& changed) {
  EnsureResolved();
  for (InputControl* c : changed)
    for (auto& r : resolved_) {
      for (InputControl* b : r.controls)
        if (Overlaps(b, c)) return c;
      for (auto& p : r.parts)
        for (InputControl* b : p.controls)
          if (Overlaps(b, c)) return c;
    }
  return nullptr;
}

// --- evaluation -----------------------------------------------------------------------------

InputAction::Best InputAction::BindingValue(const Resolved& r, InputControl* changed) const {
  Best out;
  const auto owner = [this] { return "action '" + ToString() + "'"; };
  if (!r.composite) {
    // Starting below zero lets a control at rest still be chosen, so a release is reported with a
    // control.
    float bestMag = -1.f;
    for (InputControl* c : r.controls) {
      const InputValue v = ApplyProcessors(r.processors, c->ReadValueAsInputValue(), owner);
      const float m = v.magnitude();
      // On equal magnitudes the control already driving the action, or the one that changed,
      // replaces an earlier candidate.
      const bool preferred = c == activeControl_ || Overlaps(c, changed);
      if (m > bestMag || (m == bestMag && preferred)) {
        bestMag = m;
        out.value = v;
        out.control = c;
      }
    }
    out.magnitude = std::max(bestMag, 0.f);
    return out;
  }
  const float pressPoint = InputSystem::settings().defaultButtonPressPoint;
  InputControl* rep = nullptr;
  int repScore = -1;
  float repMag = 0.f;
  // Returns the strongest processed magnitude among the part's controls and, as a side effect,
  // updates rep, the control to report. Each part must therefore be queried, even if its value
  // would not affect the result.
  auto part = [&](std::string_view name) {
    float v = 0.f;
    for (const Part& p : r.parts) {
      if (p.name != name) continue;
      for (InputControl* c : p.controls) {
        const float m = ApplyProcessors(p.processors, InputValue::Float(c->EvaluateMagnitude()), owner).magnitude();
        v = std::max(v, m);
        // The control reported: the one that changed and is actuated, else the one that drove before,
        // else the most actuated part.
        int score = 0;
        if (m > 0.f) score = Overlaps(c, changed) ? 3 : (c == activeControl_ ? 2 : 1);
        // The score ranks first and the magnitude breaks ties between equal scores.
        if (score > repScore || (score == repScore && m > repMag)) {
          rep = c;
          repScore = score;
          repMag = m;
        }
      }
    }
    return v;
  };
  if (r.compositeKind == "2dvector") {
    float up = part("up"), down = part("down"), left = part("left"), right = part("right");
    if (r.mode != 2) {
      auto digital = [&](float f) { return f >= pressPoint ? 1.f : 0.f; };
      up = digital(up);
      down = digital(down);
      left = digital(left);
      right = digital(right);
    }
    // Opposite directions cancel out: left and right together give x = 0. With up and right held,
    // mode 0 turns (1, 1) into about (0.71, 0.71), so diagonals are no stronger than straight
    // movement.
    Vector2 v(right - left, up - down);
    if (r.mode == 0 && v.magnitude() > 0.f) v = v.normalized();
    out.value = InputValue::Vec2(v);
  } else {
    const float neg = part("negative"), pos = part("positive");
    float v = 0.f;
    // The axis moves only when one side alone is active; both sides together give 0. With minValue
    // -1, a negative part at 0.5 gives -0.5.
    if (pos > 0.f && neg == 0.f) v = pos * r.maxValue;
    else if (neg > 0.f && pos == 0.f) v = neg * r.minValue;
    out.value = InputValue::Float(v);
  }
  out.value = ApplyProcessors(r.processors, out.value, owner);
  out.magnitude = out.value.magnitude();
  if (repScore <= 0) {
    // Nothing actuated: report the part that changed (a release), or the one that drove.
    InputControl* fallback = nullptr;
    for (const Part& p : r.parts)
      for (InputControl* c : p.controls) {
        if (Overlaps(c, changed)) fallback = c;
        else if (!fallback && c == activeControl_) fallback = c;
      }
    if (fallback) rep = fallback;
  }
  out.control = rep;
  return out;
}

// Picks the binding with the largest magnitude. On a tie the control already driving wins over the
// one that just changed, which keeps the source from flickering. The action's own processors run
// after the choice, so they affect the final value but not which binding wins.
InputAction::Best InputAction::ComputeBest(InputControl* changed) const {
  Best best;
  int bestScore = -1;
  bool any = false;
  for (const Resolved& r : resolved_) {
    Best b = BindingValue(r, changed);
    // A composite can end without a control when none of its part names is one it reads.
    if (!b.control) continue;
    int score = 0;
    if (b.control == activeControl_) score = 2;
    else if (Overlaps(b.control, changed)) score = 1;
    if (!any || b.magnitude > best.magnitude || (b.magnitude == best.magnitude && score > bestScore)) {
      best = b;
      bestScore = score;
      any = true;
    }
  }
  best.value = ApplyProcessors(processors_, best.value, [this] { return "action '" + ToString() + "'"; });
  best.magnitude = best.value.magnitude();
  if (best.magnitude == 0.f) best.value = ZeroOf(best.value.kind);
  return best;
}

// Sets the phase, then calls the action's own list and the map's actionTriggered with the same
// context. Returns true only if the action still exists, is enabled and was not restarted
// meanwhile; on false the caller must not touch the action's members again.
bool InputAction::Fire(InputActionPhase phase, InputControl* control, const InputValue& value, double time) {
  phase_ = phase;
  CallbackContext ctx;
  ctx.action_ = this;
  ctx.phase_ = phase;
  ctx.control_ = control;
  ctx.value_ = phase == InputActionPhase::Canceled ? ZeroOf(value.kind) : value;
  ctx.time_ = time;
  ctx.startTime_ = startTime_;
  // Enable and Disable both raise epoch_. A callback that disables and re-enables the action
  // leaves enabled_ true, so the epoch is what reveals the restart.
  const int epoch = epoch_;
  InputAction* self = this;
  const InputCallbackList<CallbackContext&>& list =
      phase == InputActionPhase::Started ? started : (phase == InputActionPhase::Performed ? performed : canceled);
  list.Invoke(ctx);
  // Checked before map_ or another member is read, because a callback may have destroyed this
  // action.
  if (!InputSystem::IsLive(self)) return false;
  if (map_) map_->actionTriggered.Invoke(ctx);
  if (!InputSystem::IsLive(self)) return false;
  return epoch_ == epoch && enabled_;
}

void InputAction::Evaluate(InputControl* changed, double time) {
  if (!enabled_) return;
  EnsureResolved();
  const Best b = ComputeBest(changed);
  const InputSettings& s = InputSystem::settings();
  const float pressPoint = s.defaultButtonPressPoint;
  // A release needs a lower value than a press, so small wobbles do not toggle the button. With a
  // press point of 0.5 and a threshold of 0.75, a press at 0.5 holds until the value falls below
  // 0.375.
  const float releasePoint = pressPoint * s.buttonReleaseThreshold;
  const long long now = InputSystem::updateCount();
  // Press tracking depends on the magnitude alone, not on the action's type or phase, and is
  // updated before any callback so that callbacks can query it.
  if (!pressed_ && b.magnitude >= pressPoint) {
    pressed_ = true;
    pressedUpdate_ = now;
  } else if (pressed_ && b.magnitude < releasePoint) {
    pressed_ = false;
    releasedUpdate_ = now;
  }

  auto start = [&] {
    startTime_ = time;
    activeControl_ = b.control;
    value_ = b.value;
    return Fire(InputActionPhase::Started, b.control, b.value, time);
  };
  auto perform = [&] {
    activeControl_ = b.control;
    value_ = b.value;
    // Stamped before Fire, so WasPerformedThisFrame is already true inside the callbacks.
    performedUpdate_ = now;
    return Fire(InputActionPhase::Performed, b.control, b.value, time);
  };
  auto cancel = [&] {
    InputControl* control = b.control ? b.control : activeControl_;
    // An action that holds no value yet takes the kind from the current reading.
    const InputValue zero = ZeroOf(value_.kind == InputValue::Kind::None ? b.value.kind : value_.kind);
    value_ = zero;
    // activeControl_ is cleared after the callbacks, so they can still see which control ended the
    // action.
    if (!Fire(InputActionPhase::Canceled, control, zero, time)) return;
    phase_ = InputActionPhase::Waiting;
    activeControl_ = nullptr;
  };

  switch (type_) {
    case InputActionType::Value:
      if (b.magnitude > 0.f) {
        if (phase_ == InputActionPhase::Waiting) {
          // Starting and performing happen in one evaluation, unless a started callback stopped or
          // restarted the action.
          if (start()) perform();
        } else if (!(b.value == value_)) {
          perform();
        } else {
          // The value is the same but may now come from another control, so the source is updated
          // without a callback.
          activeControl_ = b.control;
        }
      } else if (IsInProgress()) {
        cancel();
      }
      break;
    // With a press point of 0.5 and a release point of 0.375, a trigger at 0.3 starts the action,
    // 0.6 performs it, 0.45 just updates the value and 0.35 cancels it. A key that jumps from 0 to
    // 1 starts and performs at once.
    case InputActionType::Button:
      if (phase_ == InputActionPhase::Waiting) {
        if (b.magnitude >= pressPoint) {
          if (start()) perform();
        } else if (b.magnitude > 0.f) {
          start();
        }
      } else if (phase_ == InputActionPhase::Started) {
        if (b.magnitude >= pressPoint) perform();
        else if (b.magnitude == 0.f) cancel();
      } else if (phase_ == InputActionPhase::Performed) {
        if (b.magnitude < releasePoint) cancel();
        else value_ = b.value;
      }
      break;
    case InputActionType::PassThrough: {
      // Without a changed control there is nothing to report, so the evaluation made by ReResolve
      // fires nothing for this type.
      if (!changed) break;
      // Every change of a bound control, reported with that control's own binding value.
      for (const Resolved& r : resolved_) {
        bool covers = false;
        for (InputControl* c : r.controls) covers = covers || Overlaps(c, changed);
        for (const Part& p : r.parts)
          for (InputControl* c : p.controls) covers = covers || Overlaps(c, changed);
        if (!covers) continue;
        // The strongest-binding choice is bypassed. The first binding that covers the change is
        // performed with its own value, zero included, and this type fires neither started nor
        // canceled from here.
        Best own = BindingValue(r, changed);
        own.value = ApplyProcessors(processors_, own.value, [this] { return "action '" + ToString() + "'"; });
        activeControl_ = own.control;
        value_ = own.value;
        performedUpdate_ = now;
        Fire(InputActionPhase::Performed, own.control, own.value, time);
        // Leaving the loop right after Fire is required: a callback may have rebuilt resolved_ or
        // destroyed the action.
        break;
      }
      break;
    }
  }
}

void InputAction::Enable() {
  if (enabled_) return;
  // Initialisation comes first because resolving reads the device list.
  InputSystem::EnsureInitialized();
  EnsureResolved();
  enabled_ = true;
  ++epoch_;
  phase_ = InputActionPhase::Waiting;
  activeControl_ = nullptr;
  value_ = {};
  pressed_ = false;
  // Called last, once the state has been reset. The flag is true for Value actions alone.
  InputSystem::ActionEnabled(this, type_ == InputActionType::Value);
}

void InputAction::Disable() {
  if (!enabled_) return;
  // Control and kind are saved up front for the canceled callback. enabled_ is cleared before it
  // fires, so a callback that calls Disable again returns at once and Evaluate does nothing.
  const bool inProgress = IsInProgress();
  InputControl* control = activeControl_;
  const InputValue::Kind kind = value_.kind;
  enabled_ = false;
  ++epoch_;
  pressed_ = false;
  InputSystem::ActionDisabled(this);
  if (inProgress) {
    const int epoch = epoch_;
    Fire(InputActionPhase::Canceled, control, ZeroOf(kind), Time::unscaledTimeAsDouble());
    // Fire returns false here in any case, because enabled_ is already off, so the checks are made
    // directly. If a callback enabled the action again, its fresh state must not be overwritten
    // below.
    if (!InputSystem::IsLive(this) || epoch_ != epoch) return;
  }
  phase_ = InputActionPhase::Disabled;
  activeControl_ = nullptr;
  value_ = {};
}

// The three queries compare a stamp with the input update counter, so they hold until the next
// input update. The stamps outlive Disable, and -1 means it has not happened.
bool InputAction::WasPerformedThisFrame() const {
  return performedUpdate_ >= 0 && performedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasPressedThisFrame() const {
  return pressedUpdate_ >= 0 && pressedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasReleasedThisFrame() const {
  return releasedUpdate_ >= 0 && releasedUpdate_ == InputSystem::updateCount();
}

}  // namespace engine
