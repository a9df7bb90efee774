/*
 * Queues Steam calls and completes them a frame or more later. QueueCall stores the work with its
 * due frame, Listen registers who wants the result, and RunCallbacks takes the due calls, runs the
 * work and passes the result to the listeners. All of it lives in one State behind one mutex that
 * is not recursive, so the pump lets go of it before running work or handlers, which lock it again
 * themselves.
 */
#include "engine/steam/SteamAPI.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/steam/SteamState.h"

namespace engine {

namespace steam_detail {

void State::Reset() {
  std::lock_guard lock(mutex);
  initialized = true;
  user = CSteamID(SteamManager::kDefaultLocalUserId);
  personaName = std::string(SteamManager::kDefaultPersonaName);
  callFrames = 1;
  simulateIOFailure = false;
  pending.clear();
  listeners.clear();
  pumping = false;
  boardNames.clear();
  downloads.clear();
  knownNames.clear();
}

State& S() {
  static State* state = new State;  // outlives static destruction: late calls stay safe
  return *state;
}

bool CheckInitialized(const char* function) {
  bool up = false;
  {
    std::lock_guard lock(S().mutex);
    up = S().initialized;
  }
  if (!up) Debug::LogError(std::string("Steam: ") + function + " called while Steam is not initialised; refused");
  return up;
}

// The static local makes the registration happen once per process. The setters and QueueCall come
// through here before they change state, so the reset handler is in place by then.
void EnsureStarted() {
  static const bool once = [] {
    World::AddHook(World::Phase::PreUpdate, &SteamAPI::RunCallbacks);
    World::OnReset([] { S().Reset(); });
    return true;
  }();
  (void)once;
}

SteamAPICall_t QueueCall(std::function<std::any()> work, std::any failed) {
  EnsureStarted();
  State& s = S();
  std::lock_guard lock(s.mutex);
  PendingCall call;
  call.id = s.nextCall++;
  // The delay is fixed here: with callFrames 3, a call made in frame 10 is due in frame 13, even
  // if the setting changes meanwhile.
  call.dueFrame = Time::frameCount() + s.callFrames;
  call.work = std::move(work);
  call.failed = std::move(failed);
  s.pending.push_back(std::move(call));
  return s.pending.back().id;
}

int Listen(SteamAPICall_t call, Completion completion) {
  EnsureStarted();
  State& s = S();
  std::lock_guard lock(s.mutex);
  const int id = ++s.nextListener;
  s.listeners.push_back(Listener{id, call, std::move(completion)});
  return id;
}

void Unlisten(int id) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const Listener& l) { return l.id == id; });
}

namespace {

// The next listener of the call, taken off the list.
std::optional<Completion> TakeListener(SteamAPICall_t call) {
  // The completion is moved out so that it can run without the lock. Taking one listener at a time
  // lets a handler still Unlisten the ones after it.
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it) {
    if (it->call != call) continue;
    Completion c = std::move(it->completion);
    s.listeners.erase(it);
    return c;
  }
  return std::nullopt;
}

}  // namespace

}  // namespace steam_detail

void SteamAPI::RunCallbacks() {
  using namespace steam_detail;
  State& s = S();
  std::vector<PendingCall> due;  // a vector, unlike a deque, allocates only once something is due
  bool fail = false;
  {
    std::lock_guard lock(s.mutex);
    if (s.pumping) return;
    const int frame = Time::frameCount();
    // Stops at the first call that is not due, so completion follows issue order.
    while (!s.pending.empty() && s.pending.front().dueFrame <= frame) {
      due.push_back(std::move(s.pending.front()));
      s.pending.pop_front();
    }
    if (due.empty()) return;
    s.pumping = true;
    fail = s.simulateIOFailure;
  }
  for (PendingCall& call : due) {
    std::any result;
    bool ioFailure = fail;
    // With the failure simulated the work is never run, so it leaves file and state alone.
    if (!fail) {
      bool done = false;
      World::Guard([&] {
        result = call.work();
        done = true;
      });
      ioFailure = !done || !result.has_value();  // work that threw or gave nothing failed
    }
    if (ioFailure) result = std::move(call.failed);
    while (std::optional<Completion> completion = TakeListener(call.id)) {
      World::Guard([&] { (*completion)(result, ioFailure); });
    }
  }
  std::lock_guard lock(s.mutex);
  s.pumping = false;
}

int SteamAPI::pendingCallCount() {
  std::lock_guard lock(steam_detail::S().mutex);
  return static_cast<int>(steam_detail::S().pending.size());
}

}  // namespace engine
