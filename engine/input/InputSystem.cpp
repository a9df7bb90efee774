/*
 * Holds the devices, the event queue and the registered actions and players, and runs the input
 * update from the world's PreUpdate phase. An update lets devices age, feeds the script, runs
 * initial checks, applies queued events one by one and finally zeroes idle deltas; enabled actions
 * are evaluated after each write that changed something. Everything works on one shared State.
 * Update walks copies of its lists because callbacks may add or remove devices, actions and
 * players. A removed device leaves the added list but stays owned until the next reset, which
 * keeps pointers to its controls valid.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct QueuedEvent {
  // Update looks the device up by this id among the added ones, which is how events of a removed
  // device get dropped.
  int deviceId = 0;
  InputControl* control = nullptr;
  InputValue value;
  double time = 0;
};

struct State {
  std::vector<std::unique_ptr<InputDevice>> owned;  // every device made since the last reset
  // Subset of `owned`, in the order of adding; a device that is removed and added again moves to
  // the end.
  std::vector<InputDevice*> added;
  std::vector<QueuedEvent> queue;
  // Update's working lists, kept between updates so a frame reuses their capacity.
  std::vector<InputDevice*> updating;
  std::vector<QueuedEvent> events;
  std::vector<InputAction*> checks;
  std::vector<InputControl*> changed;
  std::vector<InputAction*> notifying;
  std::vector<PlayerInput*> activePlayers;
  // Registered actions, enabled or not. Code walking a copied list asks here before it touches a
  // pointer.
  std::unordered_set<const InputAction*> live;
  std::vector<InputAction*> enabled;
  std::vector<InputAction*> initialChecks;
  std::vector<Ref<PlayerInput>> players;
  InputSettings settings;
  bool desktopDevices = true;
  bool initialized = false;
  bool processing = false;
  // Not set back by ResetAll, like nextDeviceId, so neither update numbers nor device ids repeat
  // after a reset.
  long long updates = 0;
  // Grows whenever a device is added or removed, and on reset.
  long long resolveGeneration = 0;
  int nextDeviceId = 1;
};

State& S() {
  static State* s = new State();  // never destroyed: actions may outlive static destruction order
  return *s;
}

InputCallbackList<InputDevice*, InputDeviceChange>& DeviceChangeList() {
  static auto* list = new InputCallbackList<InputDevice*, InputDeviceChange>("onDeviceChange callbacks");
  return *list;
}

void ReResolveEnabledActions() {
  State& s = S();
  ++s.resolveGeneration;
  // Re-resolving may change the enabled list, so a copy is walked. IsLive has to come before
  // enabled(), because an action in the copy may have been destroyed meanwhile.
  std::vector<InputAction*> snapshot = s.enabled;
  for (InputAction* a : snapshot)
    if (InputSystem::IsLive(a) && a->enabled()) a->ReResolve();
}

std::vector<PlayerInput*> LivePlayers() {
  std::vector<PlayerInput*> out;
  for (auto& r : S().players)
    if (PlayerInput* p = r.get()) out.push_back(p);
  return out;
}

// Runs inside Update only (never nested): the snapshot reuses one list.
void NotifyActions(const std::vector<InputControl*>& changed, double time) {
  if (changed.empty()) return;
  std::vector<InputAction*>& snapshot = S().notifying;
  snapshot.assign(S().enabled.begin(), S().enabled.end());
  for (InputAction* a : snapshot) {
    if (!InputSystem::IsLive(a) || !a->enabled()) continue;
    // One evaluation per action and call, however many of its controls changed.
    if (InputControl* hit = a->FirstOverlap(changed)) a->Evaluate(hit, time);
  }
}

void ResetAll() {
  State& s = S();
  s.queue.clear();
  s.initialChecks.clear();
  s.players.clear();
  // Devices leave quietly here: the player list is already empty and onDeviceChange is not
  // invoked.
  for (InputDevice* d : s.added) d->MarkRemoved();
  s.added.clear();
  // Actions that outlive the world (plain objects of a test) lose their controls, not their callbacks.
  for (const InputAction* a : s.live) const_cast<InputAction*>(a)->ForgetControls();
  // This frees the controls, so the queue, the added list and the actions' controls must be let go
  // first. The enabled list is kept: actions still in it re-resolve when the next device is added.
  s.owned.clear();
  ++s.resolveGeneration;
  s.settings = InputSettings{};
  s.desktopDevices = true;
  // The PreUpdate hook does nothing from here until a call to EnsureInitialized sets the system up
  // again.
  s.initialized = false;
  s.processing = false;
  DeviceChangeList().Clear();
  Gamepad::onHapticsCommand().Clear();
  Input::ResetState();
  InputScriptPlayer::ResetState();
}

// Compares with added devices only. With "Gamepad" and "Gamepad1" present, a new "Gamepad" becomes
// "Gamepad2". A device coming back as "Gamepad1" keeps that name if it is free and otherwise
// becomes "Gamepad11".
std::string UniqueName(const std::string& base) {
  auto taken = [&](const std::string& n) {
    for (InputDevice* d : S().added)
      if (InputNameEquals(d->name(), n)) return true;
    return false;
  };
  if (!taken(base)) return base;
  for (int i = 1;; ++i)
    if (!taken(base + std::to_string(i))) return base + std::to_string(i);
}

}  // namespace

void InputSystem::EnsureInitialized() {
  State& s = S();
  // The static makes the hooks go in once per process. They outlast resets, so a second setup must
  // not add them again.
  static const bool hooked = [] {
    World::AddHook(World::Phase::PreUpdate, [] {
      if (S().initialized) InputSystem::Update();
    });
    World::OnReset(ResetAll);
    return true;
  }();
  (void)hooked;
  if (s.initialized) return;
  // Set before the devices are added, because AddDevice calls back into this function and would
  // otherwise recurse without end.
  s.initialized = true;
  // Read during setup alone, so changing the setting later takes effect after the next reset.
  if (s.desktopDevices) {
    AddDevice<Keyboard>();
    AddDevice<Mouse>();
  }
}

InputDevice* InputSystem::AddDevice(std::unique_ptr<InputDevice> device, std::string name) {
  if (!device) {
    Debug::LogError("InputSystem.AddDevice: the device is null");
    return nullptr;
  }
  EnsureInitialized();
  InputDevice* raw = device.get();
  // Ownership is taken first, since the overload below refuses a device it does not find in
  // `owned`.
  S().owned.push_back(std::move(device));
  raw->SetName(name.empty() ? raw->layout() : std::move(name));
  AddDevice(raw);
  return raw;
}

void InputSystem::AddDevice(InputDevice* device) {
  State& s = S();
  EnsureInitialized();
  if (!device) {
    Debug::LogError("InputSystem.AddDevice: the device is null");
    return;
  }
  auto owned = std::find_if(s.owned.begin(), s.owned.end(), [&](auto& p) { return p.get() == device; });
  if (owned == s.owned.end()) {
    Debug::LogError("InputSystem.AddDevice: device '" + device->name() + "' was not made by the input system");
    return;
  }
  if (device->added()) return;
  // Done before the device joins the list; afterwards it would find its own name taken.
  device->SetName(UniqueName(device->name()));
  s.added.push_back(device);
  // A device added for a second time keeps its first id; a new one, whose id is 0, takes the next
  // number.
  device->MarkAdded(device->deviceId() ? device->deviceId() : s.nextDeviceId++);
  device->MakeCurrent();
  // Actions are resolved against the new device before players and callbacks hear of it, so those
  // already see the finished state.
  ReResolveEnabledActions();
  for (PlayerInput* p : LivePlayers()) p->OnDeviceAdded(device);
  DeviceChangeList().Invoke(device, InputDeviceChange::Added);
}

void InputSystem::RemoveDevice(InputDevice* device) {
  State& s = S();
  if (!device || !device->added()) return;
  // The object itself stays in `owned`, so it can be passed to AddDevice again. It is out of the
  // list and marked as removed before anyone is told.
  std::erase(s.added, device);
  device->MarkRemoved();
  // Another device of the kind becomes current only when used (as the engine does).
  for (PlayerInput* p : LivePlayers()) p->OnDeviceRemoved(device);
  ReResolveEnabledActions();
  DeviceChangeList().Invoke(device, InputDeviceChange::Removed);
}

const std::vector<InputDevice*>& InputSystem::devices() {
  EnsureInitialized();
  return S().added;
}

InputDevice* InputSystem::GetDeviceById(int deviceId) {
  for (InputDevice* d : S().added)
    if (d->deviceId() == deviceId) return d;
  return nullptr;
}

InputDevice* InputSystem::GetDevice(std::string_view nameOrLayout) {
  // Names are tried on all devices before layouts, so "Gamepad1" finds that very device, while a
  // layout gives the first added device that has it.
  for (InputDevice* d : devices())
    if (InputNameEquals(d->name(), nameOrLayout)) return d;
  for (InputDevice* d : devices())
    if (d->IsLayout(nameOrLayout)) return d;
  return nullptr;
}

InputCallbackList<InputDevice*, InputDeviceChange>& InputSystem::onDeviceChange() { return DeviceChangeList(); }

void InputSystem::QueueDeltaStateEvent(InputControl* control, float value, double time) {
  QueueDeltaStateEvent(control, InputValue::Float(value), time);
}

void InputSystem::QueueDeltaStateEvent(InputControl* control, Vector2 value, double time) {
  QueueDeltaStateEvent(control, InputValue::Vec2(value), time);
}

void InputSystem::QueueDeltaStateEvent(InputControl* control, const InputValue& value, double time) {
  EnsureInitialized();
  if (!control || !control->device()) {
    Debug::LogError("InputSystem.QueueDeltaStateEvent: no control given");
    return;
  }
  InputDevice* device = control->device();
  if (!device->added()) {
    Debug::LogError("InputSystem.QueueDeltaStateEvent: device '" + device->name() + "' is not added");
    return;
  }
  // Checked when queueing, so the error shows up at the caller and the update writes matching
  // kinds.
  if (value.kind != control->valueType()) {
    Debug::LogError("InputSystem.QueueDeltaStateEvent: control '" + control->path() + "' takes a " +
                    (control->valueType() == InputValue::Kind::Vector2 ? "Vector2" : "float") + ", not " +
                    (value.kind == InputValue::Kind::Vector2 ? "a Vector2 '" : "a float '") +
                    value.ToString() + "'");
    return;
  }
  // Nothing is written yet; the value waits for the update to take the queue. A negative time
  // stands for the current time.
  S().queue.push_back(QueuedEvent{device->deviceId(), control, value, time < 0 ? Time::unscaledTimeAsDouble() : time});
}

void InputSystem::Update() {
  State& s = S();
  EnsureInitialized();
  if (s.processing) {
    Debug::LogWarning("InputSystem.Update called from inside an input callback; ignored");
    return;
  }
  s.processing = true;
  // Counted before any write, so the stamp given to a device below equals updateCount() until the
  // next update begins.
  ++s.updates;
  const double now = Time::unscaledTimeAsDouble();
  // Callbacks may add or remove devices: walk a copy of the list.
  s.updating.assign(s.added.begin(), s.added.end());
  for (InputDevice* d : s.updating) d->BeginUpdate();
  // Has to run before the queue is swapped out below, or scripted values would arrive one update
  // late.
  InputScriptPlayer::Feed();

  // Value actions enabled since the last update start from controls already actuated.
  std::vector<InputAction*>& checks = s.checks;
  checks.clear();
  // Swapping leaves an empty list behind, so actions enabled by a callback in this loop are
  // checked in the next update.
  checks.swap(s.initialChecks);
  for (InputAction* a : checks)
    if (IsLive(a) && a->enabled() && a->phase() == InputActionPhase::Waiting) a->Evaluate(nullptr, now);
  checks.clear();

  // Events queued by callbacks below wait for the next update.
  std::vector<QueuedEvent>& events = s.events;
  events.clear();
  events.swap(s.queue);
  std::vector<InputControl*>& changed = s.changed;
  for (const QueuedEvent& e : events) {
    InputDevice* device = GetDeviceById(e.deviceId);
    if (!device || device != e.control->device()) continue;  // removed since it was queued
    changed.clear();
    device->ApplyWrite(e.control, e.value, changed);
    // A write that changed nothing neither stamps the device nor makes it current, and no action
    // hears of it.
    if (changed.empty()) continue;
    device->set_lastUpdateTime(e.time, s.updates);
    device->MakeCurrent();
    // A control going back to zero is not player activity, but the actions below still get the
    // change.
    if (e.control->EvaluateMagnitude() > 0.f) {
      s.activePlayers.clear();
      for (auto& r : s.players)
        if (PlayerInput* p = r.get()) s.activePlayers.push_back(p);
      for (PlayerInput* p : s.activePlayers) p->OnDeviceActivity(device);
    }
    // Notifies per event rather than once at the end, so a press and a release queued for the same
    // update are both seen by the actions.
    NotifyActions(changed, e.time);
  }
  events.clear();

  // Deltas with no input this update go back to zero.
  s.updating.assign(s.added.begin(), s.added.end());
  for (InputDevice* d : s.updating) {
    // A callback for an earlier device in this loop may have removed this one, which is still in
    // the copy.
    if (!d->added()) continue;
    changed.clear();
    d->EndUpdate(changed);
    // No event stands behind these changes, so they carry the time of the update.
    NotifyActions(changed, now);
  }
  changed.clear();
  // Runs after all writes, so the axes are updated from this update's final control values.
  Input::UpdateAxes(Time::unscaledDeltaTime());
  s.processing = false;
}

long long InputSystem::updateCount() { return S().updates; }
InputSettings& InputSystem::settings() { return S().settings; }
bool InputSystem::addsDesktopDevices() { return S().desktopDevices; }
void InputSystem::set_addsDesktopDevices(bool on) { S().desktopDevices = on; }
bool InputSystem::processingEvents() { return S().processing; }

void InputSystem::RegisterAction(InputAction* action) { S().live.insert(action); }

// Takes the pointer out of all three lists. A copy being walked may still hold it, which the
// IsLive tests there cover.
void InputSystem::UnregisterAction(InputAction* action) {
  State& s = S();
  s.live.erase(action);
  std::erase(s.enabled, action);
  std::erase(s.initialChecks, action);
}

// Looks up the address without reading through it, so it may be asked about an action that is
// already gone.
bool InputSystem::IsLive(const InputAction* action) { return S().live.count(action) != 0; }

void InputSystem::ActionEnabled(InputAction* action, bool initialStateCheck) {
  State& s = S();
  EnsureInitialized();
  // Enabling twice keeps one entry, so an action is not evaluated twice for the same change.
  if (std::find(s.enabled.begin(), s.enabled.end(), action) == s.enabled.end()) s.enabled.push_back(action);
  if (initialStateCheck && std::find(s.initialChecks.begin(), s.initialChecks.end(), action) == s.initialChecks.end())
    s.initialChecks.push_back(action);
}

void InputSystem::ActionDisabled(InputAction* action) {
  State& s = S();
  std::erase(s.enabled, action);
  // Disabling before the next update also cancels a pending initial check.
  std::erase(s.initialChecks, action);
}

std::vector<InputAction*> InputSystem::enabledActions() { return S().enabled; }
long long InputSystem::resolveGeneration() { return S().resolveGeneration; }

void InputSystem::RegisterPlayerInput(PlayerInput* p) {
  State& s = S();
  EnsureInitialized();
  for (auto& r : s.players)
    if (r.get() == p) return;
  s.players.emplace_back(p);
}

void InputSystem::UnregisterPlayerInput(PlayerInput* p) {
  // Also sweeps out entries whose reference is empty, besides the player given.
  std::erase_if(S().players, [&](const Ref<PlayerInput>& r) { return r.getUnchecked() == p || !r; });
}

std::vector<PlayerInput*> InputSystem::playerInputs() { return LivePlayers(); }

}  // namespace engine
