#pragma once
// The base of every input device: the root of a control tree, known to the input system by id.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace engine {

class InputDevice : public InputControl {
 public:
  ~InputDevice() override;

  // Unique for the process; 0 until the device is first added.
  int deviceId() const { return deviceId_; }
  // True while the device is in InputSystem::devices().
  bool added() const { return added_; }
  // Unscaled time of the latest event that changed the device's state (0 before any).
  double lastUpdateTime() const { return lastUpdateTime_; }
  bool wasUpdatedThisFrame() const;
  // Every control of the device, depth first, the device itself excluded.
  std::vector<InputControl*> allControls() const;
  // Its own layout or a base one ("Mouse" is also a "Pointer"), case-insensitive.
  bool IsLayout(std::string_view layout) const;
  // Makes this the device of its kind that Keyboard::current() etc. answer.
  virtual void MakeCurrent() {}

  InputControl* TryGetChildControl(std::string_view path) const override;

 protected:
  InputDevice(std::string layout, std::vector<std::string> baseLayouts = {});
  // Creates a control owned by the device, child of `parent` (the device when null).
  template <class T, class... A>
  T* AddControl(InputControl* parent, A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    (parent ? parent : this)->AddChild(raw);
    owned_.push_back(std::move(c));
    return raw;
  }
  // Names a control somewhere in the tree as a direct child too ("press" of a mouse is its left button).
  void AddRedirect(std::string name, InputControl* target) { redirects_.emplace_back(std::move(name), target); }
  virtual void OnAdded() {}
  virtual void OnRemoved() {}

 // Engine internals: the input system adds, removes and writes devices.
 public:
  void SetName(std::string n) { SetControlName(std::move(n)); }
  void MarkAdded(int id);
  void MarkRemoved();
  // Writes an event's value to one of the device's controls; appends what changed.
  void ApplyWrite(InputControl* control, const InputValue& value, std::vector<InputControl*>& changed);
  // Start of an input update (touch phases age).
  virtual void BeginUpdate() {}
  // End of an input update: deltas that got no input this update return to zero.
  void EndUpdate(std::vector<InputControl*>& changed);
  void set_lastUpdateTime(double t, long long update) {
    lastUpdateTime_ = t;
    lastUpdate_ = update;
  }

 private:
  std::vector<std::unique_ptr<InputControl>> owned_;
  std::vector<std::pair<std::string, InputControl*>> redirects_;
  std::vector<std::string> layouts_;
  int deviceId_ = 0;
  bool added_ = false;
  double lastUpdateTime_ = 0;
  long long lastUpdate_ = -1;
};

}  // namespace engine
