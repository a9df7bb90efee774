#pragma once
// The Steam callback pump. Every Steam call that has a result (find, upload, downloads) is queued
// and completes in a later frame, when RunCallbacks runs it and hands the result to the CallResult
// set for it. The frame loop runs the pump once per frame, in the PreUpdate phase, from the first
// Steam call on. Main thread.
#include <any>
#include <functional>

#include "engine/steam/SteamApiTypes.h"

namespace engine {

class SteamAPI {
 public:
  SteamAPI() = delete;

  // Completes every call that is due (issued at least SteamManager::callFrames frames ago), in the
  // order they were made. Calls made by a handler wait for a later pump. Reentrant calls do nothing.
  static void RunCallbacks();
  // Calls not completed yet.
  static int pendingCallCount();
};

namespace steam_detail {

using Completion = std::function<void(const std::any& result, bool ioFailure)>;

// Installs the pump hook and the reset handler (once per process).
void EnsureStarted();
// Queues a call: `work` runs when the call completes and gives its result; `failed` is the result
// delivered with the I/O failure flag instead (also when `work` gives nothing or throws). Never
// k_uAPICallInvalid.
SteamAPICall_t QueueCall(std::function<std::any()> work, std::any failed);
// Hands the result of `call` to `completion` once; returns an id for Unlisten.
int Listen(SteamAPICall_t call, Completion completion);
void Unlisten(int id);

}  // namespace steam_detail

}  // namespace engine
