#pragma once
// Frame-driven coroutines: IEnumerator routines resumed by a per-world CoroutineScheduler.
//
//   IEnumerator Fade(float t) { co_await WaitForSeconds{t}; ... }
//   Coroutine c = scheduler.Start(owner, Fade(1.f), "Fade");
//
// Everything here is main-thread only.
//
// g++ 12 trap: a lambda written inside a co_await expression is destroyed twice if it captures by
// value something with a destructor (std::string, shared_ptr...). Capture by reference there, or
// name the lambda (or the WaitUntil) in a statement of its own first. Coroutine lambdas keep their
// captures in the lambda object, not the frame: write coroutines as functions with parameters.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/FramePool.h"

namespace engine {

class CoroutineScheduler;
class IEnumerator;

// Handle to a started coroutine. Default-constructed = null. A handle stays valid (true) after its
// coroutine ended; ask the scheduler with IsRunning().
class Coroutine {
 public:
  Coroutine() = default;
  explicit operator bool() const { return scheduler_ != nullptr; }
  friend bool operator==(const Coroutine&, const Coroutine&) = default;

 private:
  friend class CoroutineScheduler;
  CoroutineScheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Yield instructions, awaited with co_await inside an IEnumerator.
// Resumes in the first TickUpdate of a later frame once `seconds` of scaled time have passed.
// The object can be kept and awaited again; each await starts a new wait.
struct WaitForSeconds {
  float seconds = 0.f;
};
// Same, on unscaled time (ignores timeScale).
struct WaitForSecondsRealtime {
  float seconds = 0.f;
};
// Continues once the predicate is true (checked at the await, then at every TickUpdate).
// These have constructors on purpose: g++ 12 destroys members of an aggregate temporary twice
// when it is the operand of co_await.
struct WaitUntil {
  WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Continues once the predicate is false.
struct WaitWhile {
  WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Resumes in the next TickEndOfFrame.
struct WaitForEndOfFrame {};
// Resumes in the next TickFixedUpdate.
struct WaitForFixedUpdate {};
// Resumes in the TickUpdate of the next frame (`yield return null`; `co_yield nullptr` is the same).
struct NextFrame {};

namespace detail {

struct Routine;  // scheduler-side record of one started coroutine

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  Seconds,
  Realtime,
  Until,
  While,
  EndOfFrame,
  FixedUpdate,
  Handle,  // another coroutine's end
  Ready,   // resume at the next TickUpdate
};

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;
  const std::function<bool()>* predicate = nullptr;
  Coroutine target{};
};

// Awaiter for every yield instruction; the scheduler does the bookkeeping.
struct WaitAwaiter {
  Routine* routine;
  WaitRequest request;
  bool await_ready();
  void await_suspend(std::coroutine_handle<> h);
  void await_resume();
};

struct NestedAwaiter;

struct EnumeratorFinal {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept;
  void await_resume() const noexcept {}
};

void SetLeaf(Routine* r, std::coroutine_handle<> leaf) noexcept;
bool StopRequested(const Routine* r) noexcept;

}  // namespace detail

// Coroutine type of a routine. Lazy: nothing runs until it is started or awaited by another routine.
// Move-only; destroying an IEnumerator that was never started frees its frame.
class [[nodiscard]] IEnumerator {
 public:
  struct promise_type : detail::PooledFrame {  // frames are recycled: starting a routine seldom allocates
    detail::Routine* routine = nullptr;  // set when started (shared by nested routines)
    std::coroutine_handle<> parent;      // routine awaiting this one, if nested
    std::exception_ptr exception;

    IEnumerator get_return_object() noexcept {
      return IEnumerator{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    detail::EnumeratorFinal final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    detail::WaitAwaiter await_transform(const WaitForSeconds& w) const noexcept {
      return {routine, {detail::WaitKind::Seconds, w.seconds, nullptr, {}}};
    }
    detail::WaitAwaiter await_transform(const WaitForSecondsRealtime& w) const noexcept {
      return {routine, {detail::WaitKind::Realtime, w.seconds, nullptr, {}}};
    }
    detail::WaitAwaiter await_transform(const WaitUntil& w) const noexcept {
      return {routine, {detail::WaitKind::Until, 0.0, &w.predicate, {}}};
    }
    detail::WaitAwaiter await_transform(const WaitWhile& w) const noexcept {
      return {routine, {detail::WaitKind::While, 0.0, &w.predicate, {}}};
    }
    detail::WaitAwaiter await_transform(WaitForEndOfFrame) const noexcept {
      return {routine, {detail::WaitKind::EndOfFrame, 0.0, nullptr, {}}};
    }
    detail::WaitAwaiter await_transform(WaitForFixedUpdate) const noexcept {
      return {routine, {detail::WaitKind::FixedUpdate, 0.0, nullptr, {}}};
    }
    detail::WaitAwaiter await_transform(NextFrame) const noexcept {
      return {routine, {detail::WaitKind::NextFrame, 0.0, nullptr, {}}};
    }
    // Waits until that coroutine finishes or is stopped.
    detail::WaitAwaiter await_transform(Coroutine c) const noexcept {
      return {routine, {detail::WaitKind::Handle, 0.0, nullptr, c}};
    }
    // Runs the routine nested: it starts at once and this one continues when it ends.
    // An exception escaping the nested routine is rethrown here.
    detail::NestedAwaiter await_transform(IEnumerator&& nested) const noexcept;
    detail::WaitAwaiter yield_value(std::nullptr_t) const noexcept {
      return {routine, {detail::WaitKind::NextFrame, 0.0, nullptr, {}}};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  IEnumerator() = default;
  IEnumerator(IEnumerator&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  IEnumerator& operator=(IEnumerator&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  IEnumerator(const IEnumerator&) = delete;
  IEnumerator& operator=(const IEnumerator&) = delete;
  ~IEnumerator() {
    if (h_) h_.destroy();
  }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  friend class CoroutineScheduler;
  friend struct detail::NestedAwaiter;
  explicit IEnumerator(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {

struct NestedAwaiter {
  IEnumerator child;  // owns the nested frame for as long as the await lasts

  bool await_ready() const noexcept { return !child.h_ || child.h_.done(); }
  std::coroutine_handle<> await_suspend(IEnumerator::Handle parent) const noexcept {
    Routine* r = parent.promise().routine;
    if (StopRequested(r)) return std::noop_coroutine();  // being stopped: do not start it
    auto& p = child.h_.promise();
    p.routine = r;
    p.parent = parent;
    SetLeaf(r, child.h_);
    return child.h_;
  }
  void await_resume() const {
    if (child.h_ && child.h_.promise().exception) std::rethrow_exception(child.h_.promise().exception);
  }
};

template <class Promise>
std::coroutine_handle<> EnumeratorFinal::await_suspend(std::coroutine_handle<Promise> h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    SetLeaf(p.routine, p.parent);
    return p.parent;
  }
  return std::noop_coroutine();
}

}  // namespace detail

inline detail::NestedAwaiter IEnumerator::promise_type::await_transform(IEnumerator&& nested) const noexcept {
  return detail::NestedAwaiter{std::move(nested)};
}

// Runs the coroutines of one world. The frame loop calls the Tick* functions; owners are opaque keys.
// Safe against re-entry from inside a coroutine: a coroutine may start, stop (itself included) or
// StopAll its owner while it runs; a running frame is destroyed only once it suspends or returns.
class CoroutineScheduler {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;

  CoroutineScheduler();
  ~CoroutineScheduler();
  CoroutineScheduler(const CoroutineScheduler&) = delete;
  CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

  // Runs the routine up to its first suspension and returns its handle (valid even if it already
  // finished). An empty routine logs an error and returns a null handle.
  Coroutine Start(const void* owner, IEnumerator routine, std::string name = {});
  // Ends the coroutine and destroys its frame (nested routines included). Null or ended: no-op.
  void Stop(Coroutine c);
  // Stops every coroutine of this owner started with this name. An empty name matches nothing.
  void StopByName(const void* owner, std::string_view name);
  void StopAll(const void* owner);
  bool IsRunning(Coroutine c) const;
  int CountFor(const void* owner) const;
  // Number of running coroutines of every owner.
  int Count() const;

  // After the Update pass: next-frame, timed and conditional waits.
  void TickUpdate();
  // After each fixed step: WaitForFixedUpdate.
  void TickFixedUpdate();
  // At the end of the frame: WaitForEndOfFrame.
  void TickEndOfFrame();

  // Destroys every coroutine (world reset). Starting coroutines while it runs is refused.
  void Clear();

  // Receives exceptions that escape a coroutine and usage errors. Empty = default (Debug log).
  void set_errorHandler(ErrorHandler handler);

 private:
  friend struct detail::WaitAwaiter;

  enum class Phase : uint8_t { Update, FixedUpdate, EndOfFrame };

  detail::Routine* Find(Coroutine c) const;
  Coroutine HandleOf(const detail::Routine& r) const;
  void Tick(Phase phase);
  bool IsDue(detail::Routine& r, Phase phase);
  void Drive(detail::Routine& r);
  void End(detail::Routine& r, bool finished);
  void StopRoutine(detail::Routine& r);
  void SetWait(detail::Routine& r, const detail::WaitRequest& w);
  void ClearWait(detail::Routine& r);
  void WakeWaiters(Coroutine target, bool finished);
  bool WaitReady(detail::Routine& r, const detail::WaitRequest& w);
  void Report(std::exception_ptr e);
  void ReportMisuse(std::string_view message);

  std::vector<std::unique_ptr<detail::Routine>> slots_;
  std::vector<uint32_t> free_;
  ErrorHandler errorHandler_;
  uint64_t pass_ = 1;
  int handleWaiters_ = 0;
  bool ticking_ = false;
  bool clearing_ = false;
};

}  // namespace engine
