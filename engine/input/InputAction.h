#pragma once
// An input action: bindings to controls, a phase, and started/performed/canceled callbacks.
//
// Phases of the default interaction:
//  Button      press (at the press point) -> started, performed; release (below the release point) -> canceled.
//              A partial press (above zero, below the press point) gives started alone.
//  Value       first actuation -> started, performed; each change of value -> performed; back to zero -> canceled.
//              With several bound controls the most actuated one drives the action. An actuated control
//              found when the action is enabled starts it in the next input update.
//  PassThrough every change of a bound control -> performed (no started, canceled only when disabled).
// Disabling an action in progress cancels it (canceled runs).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/input/InputBinding.h"
#include "engine/input/InputCallbackList.h"
#include "engine/input/InputControl.h"

namespace engine {

class InputActionMap;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };
const char* InputActionPhaseName(InputActionPhase phase);
const char* InputActionTypeName(InputActionType type);

class InputAction {
 public:
  // What a callback receives; valid for the length of the callback.
  class CallbackContext {
   public:
    InputAction* action() const { return action_; }
    InputActionPhase phase() const { return phase_; }
    // The control that drives the action (a key of a composite, a stick, a button); null when none.
    InputControl* control() const { return control_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool canceled() const { return phase_ == InputActionPhase::Canceled; }
    // Unscaled time of the input event, the action's start, and the time between.
    double time() const { return time_; }
    double startTime() const { return startTime_; }
    double duration() const { return time_ - startTime_; }
    // float or Vector2; reading the other kind than the action's value throws InvalidOperationException.
    // A canceled callback reads zero.
    template <class T>
    T ReadValue() const;
    bool ReadValueAsButton() const;
    const InputValue& value() const { return value_; }
    std::string ToString() const;

   private:
    friend class InputAction;
    InputAction* action_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    InputControl* control_ = nullptr;
    InputValue value_;
    double time_ = 0, startTime_ = 0;
  };

  // Builds composite bindings in code: action.AddCompositeBinding("2DVector").With("Up", "<Keyboard>/w")...
  class CompositeSyntax {
   public:
    CompositeSyntax& With(std::string part, std::string path, std::string groups = "", std::string processors = "");

   private:
    friend class InputAction;
    explicit CompositeSyntax(InputAction* a) : action_(a) {}
    InputAction* action_;
  };

  explicit InputAction(std::string name = "", InputActionType type = InputActionType::Value, std::string binding = "",
                       std::string interactions = "", std::string processors = "", std::string expectedControlType = "");
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  void set_expectedControlType(std::string t) { expectedControlType_ = std::move(t); }
  const std::string& interactions() const { return interactions_; }
  const std::string& processors() const { return processors_; }
  InputActionMap* actionMap() const { return map_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  // The controls the bindings resolve to now (composite parts included).
  std::vector<InputControl*> controls();
  InputControl* activeControl() const { return activeControl_; }

  InputActionPhase phase() const { return phase_; }
  bool enabled() const { return enabled_; }
  bool IsInProgress() const { return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed; }
  void Enable();
  void Disable();

  // Performed during the latest input update.
  bool triggered() const { return WasPerformedThisFrame(); }
  bool WasPerformedThisFrame() const;
  // The action's actuation crossed the press point (up or down) during the latest input update.
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  bool IsPressed() const { return enabled_ && pressed_; }
  // The current value (zero when nothing drives the action); same type rules as the context's.
  template <class T>
  T ReadValue() const;
  InputValue ReadValueAsInputValue() const { return value_; }
  float GetControlMagnitude() const { return value_.magnitude(); }
  // "Player/Move" (or "Move" for an action outside a map).
  std::string ToString() const;

  InputCallbackList<CallbackContext&> started;
  InputCallbackList<CallbackContext&> performed;
  InputCallbackList<CallbackContext&> canceled;

  // Bindings made in code; not while the action is enabled (InvalidOperationException).
  InputAction& AddBinding(std::string path, std::string interactions = "", std::string processors = "",
                          std::string groups = "");
  InputAction& AddBinding(InputBinding binding);
  CompositeSyntax AddCompositeBinding(std::string composite, std::string interactions = "", std::string processors = "");

 // Engine internals: the map, the asset and the input system drive these.
 public:
  struct Part {
    std::string name;
    std::vector<InputControl*> controls;
    std::string processors;
  };
  struct Resolved {
    size_t binding = 0;
    bool composite = false;
    std::string compositeKind;  // "2dvector", "1daxis"
    int mode = 0;               // 2DVector: 0 digital normalized, 1 digital, 2 analog
    float minValue = -1.f, maxValue = 1.f;
    std::vector<InputControl*> controls;
    std::vector<Part> parts;
    std::string processors;
  };
  void SetMap(InputActionMap* map);
  void SetId(std::string id) { id_ = std::move(id); }
  void SetType(InputActionType t) { type_ = t; }
  // The first of `changed` that any binding of this action covers; null when none.
  InputControl* FirstOverlap(const std::vector<InputControl*>& changed);
  // Runs the interaction after a control changed (null: a state check without an event).
  void Evaluate(InputControl* changed, double time);
  // Bindings are resolved again (devices, masks); an action in progress is checked against the new set.
  void ReResolve();
  // The world was reset: controls are gone.
  void ForgetControls();
  void EnsureResolved();

 private:
  struct Best {
    InputValue value;
    float magnitude = 0.f;
    InputControl* control = nullptr;
  };
  void Resolve();
  Best ComputeBest(InputControl* changed) const;
  Best BindingValue(const Resolved& r, InputControl* changed) const;
  bool Fire(InputActionPhase phase, InputControl* control, const InputValue& value, double time);
  void ThrowIfEnabled(const char* what) const;
  float ReadFloat() const;
  Vector2 ReadVector2() const;
  friend class CallbackContext;
  friend class CompositeSyntax;

  std::string name_, id_, interactions_, processors_, expectedControlType_;
  InputActionType type_;
  InputActionMap* map_ = nullptr;
  std::vector<InputBinding> bindings_;
  std::vector<Resolved> resolved_;
  long long resolvedGlobal_ = -1, resolvedMask_ = -1;
  bool enabled_ = false;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  InputControl* activeControl_ = nullptr;
  InputValue value_;
  double startTime_ = 0;
  bool pressed_ = false;
  long long pressedUpdate_ = -1, releasedUpdate_ = -1, performedUpdate_ = -1;
  int epoch_ = 0;
};

namespace detail {
float ReadValueFloat(const InputValue& v, const InputAction* action, const InputControl* control);
Vector2 ReadValueVector2(const InputValue& v, const InputAction* action, const InputControl* control);
template <class T>
T ReadValueAs(const InputValue& v, const InputAction* action, const InputControl* control) {
  if constexpr (std::is_same_v<T, float>) return ReadValueFloat(v, action, control);
  else if constexpr (std::is_same_v<T, double>) return ReadValueFloat(v, action, control);
  else if constexpr (std::is_same_v<T, Vector2>) return ReadValueVector2(v, action, control);
  else static_assert(sizeof(T) == 0, "ReadValue<T>: T is float, double or Vector2 (ReadValueAsButton for bool)");
}
}  // namespace detail

template <class T>
T InputAction::CallbackContext::ReadValue() const {
  return detail::ReadValueAs<T>(value_, action_, control_);
}

template <class T>
T InputAction::ReadValue() const {
  return detail::ReadValueAs<T>(value_, this, activeControl_);
}

}  // namespace engine
