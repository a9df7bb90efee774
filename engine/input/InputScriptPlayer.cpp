/*
 * Replays a parsed script against the input system from one process-wide state. Start binds the
 * named devices and notes the time; Feed then runs inside each input update, carrying out the
 * connects and disconnects that are due and queueing values as ordinary events. A binding from
 * kind and number to a device is kept for the whole script, so later lines reach the same object.
 */
#include "engine/input/InputScriptPlayer.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

struct PlayerState {
  InputScript script;
  // Index of the first event not yet fed, which is also the number fed so far.
  size_t next = 0;
  double start = 0;
  bool active = false;
  // Keyed by kind and number. An entry may hold null when no device was found for it.
  std::map<std::pair<std::string, int>, InputDevice*> bound;
};

PlayerState& P() {
  static auto* p = new PlayerState();
  return *p;
}

InputDevice* AddOfKind(const std::string& kind) {
  if (kind == "keyboard") return InputSystem::AddDevice<Keyboard>();
  if (kind == "mouse") return InputSystem::AddDevice<Mouse>();
  if (kind == "gamepad") return InputSystem::AddDevice<Gamepad>();
  if (kind == "touchscreen") return InputSystem::AddDevice<Touchscreen>();
  return nullptr;
}

// The index-th added device of the kind, adding devices when there are fewer (unless only looking).
InputDevice* Find(const std::string& kind, int index, bool create) {
  std::vector<InputDevice*> ofKind;
  for (InputDevice* d : InputSystem::devices())
    if (d->IsLayout(kind)) ofKind.push_back(d);
  // `index` counts from 1 and includes devices the script did not add. With two gamepads present,
  // 2 gives the second, while 4 adds two more and returns the last.
  if (static_cast<int>(ofKind.size()) >= index) return ofKind[index - 1];
  if (!create) return nullptr;
  InputDevice* last = nullptr;
  for (int n = static_cast<int>(ofKind.size()); n < index; ++n) last = AddOfKind(kind);
  return last;
}

std::string Name(const InputScriptEvent& e) {
  return e.deviceIndex == 1 ? e.device : e.device + std::to_string(e.deviceIndex);
}

}  // namespace

void InputScriptPlayer::Start(InputScript script) {
  InputSystem::EnsureInitialized();
  PlayerState& p = P();
  // Drops the earlier script and its bindings; devices it added stay in the input system.
  p = PlayerState{};
  p.script = std::move(script);
  p.start = Time::unscaledTimeAsDouble();
  p.active = !p.script.events().empty();
  // Devices are there from the start, except those whose first line connects them.
  std::map<std::pair<std::string, int>, bool> seen;
  for (const InputScriptEvent& e : p.script.events()) {
    auto key = std::make_pair(e.device, e.deviceIndex);
    // The first event of a device alone decides whether it is bound now or left for its connect
    // line.
    if (seen.count(key)) continue;
    seen[key] = true;
    if (e.kind == InputScriptEvent::Kind::Connect) continue;
    p.bound[key] = Find(e.device, e.deviceIndex, true);
  }
}

void InputScriptPlayer::Stop() { P().active = false; }
bool InputScriptPlayer::playing() { return P().active; }
size_t InputScriptPlayer::fedCount() { return P().next; }
double InputScriptPlayer::elapsed() { return Time::unscaledTimeAsDouble() - P().start; }

InputDevice* InputScriptPlayer::DeviceFor(std::string_view device, int index) {
  auto it = P().bound.find({std::string(device), index});
  return it == P().bound.end() ? nullptr : it->second;
}

void InputScriptPlayer::Feed() {
  PlayerState& p = P();
  if (!p.active) return;
  const double elapsed = Time::unscaledTimeAsDouble() - p.start;
  const auto& events = p.script.events();
  // The small tolerance absorbs rounding: an event at 0.5 is still due when summed frame times
  // come to 0.49999999.
  while (p.next < events.size() && events[p.next].time <= elapsed + 1e-6) {
    const InputScriptEvent& e = events[p.next++];
    const auto key = std::make_pair(e.device, e.deviceIndex);
    // A reference into the map, so assigning `d` below also stores the binding for later events.
    InputDevice*& d = p.bound[key];
    // Said only in a warning: a replayed press builds no text.
    const auto where = [&] { return p.script.source() + " line " + std::to_string(e.line) + ": "; };
    switch (e.kind) {
      case InputScriptEvent::Kind::Connect:
        // A device disconnected earlier is still bound, so it skips both lookups and the same
        // object is added again.
        if (!d) d = Find(e.device, e.deviceIndex, false);
        if (!d) d = AddOfKind(e.device);
        else if (!d->added()) InputSystem::AddDevice(d);
        break;
      case InputScriptEvent::Kind::Disconnect:
        if (!d) d = Find(e.device, e.deviceIndex, false);
        if (d && d->added()) InputSystem::RemoveDevice(d);
        else Debug::LogWarning(where() + "no " + Name(e) + " to disconnect");
        break;
      case InputScriptEvent::Kind::Value: {
        if (!d || !d->added()) {
          Debug::LogWarning(where() + Name(e) + " is not connected; the event is skipped");
          break;
        }
        // Stamped with the scripted time, not the frame's. Update calls Feed before it takes the
        // queue, so the value is applied in the same update.
        if (InputControl* c = d->TryGetChildControl(e.control)) InputSystem::QueueDeltaStateEvent(c, e.value, p.start + e.time);
        break;
      }
    }
  }
  if (p.next >= events.size()) p.active = false;
}

// ResetAll calls this after it has freed the devices, so the bound pointers have to go as well.
void InputScriptPlayer::ResetState() { P() = PlayerState{}; }

}  // namespace engine
