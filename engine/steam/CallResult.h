#pragma once
// Delivers the result of one Steam call to a handler, from the callback pump:
//   CallResult<LeaderboardFindResult_t> found_;
//   found_.Set(SteamUserStats::FindLeaderboard("Scores"), [this](const auto& r, bool ioFailure) {...});
// Setting another call drops the one pending; destroying the object drops it too, so a handler
// never runs after its owner is gone. Main thread.
#include <any>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/steam/SteamAPI.h"

namespace engine {

template <class T>
class CallResult {
 public:
  using Handler = std::function<void(const T& result, bool ioFailure)>;

  CallResult() = default;
  explicit CallResult(Handler handler) : handler_(std::move(handler)) {}
  ~CallResult() { Cancel(); }
  CallResult(const CallResult&) = delete;
  CallResult& operator=(const CallResult&) = delete;

  static CallResult Create(Handler handler) { return CallResult(std::move(handler)); }

  // Watches `call` (a pending one is dropped). A null handler keeps the one given before. An invalid
  // call handle watches nothing.
  void Set(SteamAPICall_t call, Handler handler = {}) {
    Cancel();
    if (handler) handler_ = std::move(handler);
    if (call == k_uAPICallInvalid) return;
    call_ = call;
    listenId_ = steam_detail::Listen(call, [this](const std::any& result, bool ioFailure) { Deliver(result, ioFailure); });
  }
  bool IsActive() const { return listenId_ != 0; }
  SteamAPICall_t Handle() const { return call_; }
  void Cancel() {
    if (listenId_ != 0) steam_detail::Unlisten(listenId_);
    listenId_ = 0;
    call_ = k_uAPICallInvalid;
  }

 private:
  void Deliver(const std::any& result, bool ioFailure) {
    listenId_ = 0;
    call_ = k_uAPICallInvalid;
    Handler handler = handler_;  // the handler may set a new call or destroy this object
    if (!handler) return;
    if (const T* typed = std::any_cast<T>(&result)) {
      handler(*typed, ioFailure);
    } else {
      Debug::LogError(std::string("CallResult: the call's result is not a ") + typeid(T).name() +
                      "; delivered as an I/O failure");
      handler(T{}, true);
    }
  }

  Handler handler_;
  SteamAPICall_t call_ = k_uAPICallInvalid;
  int listenId_ = 0;
};

}  // namespace engine
