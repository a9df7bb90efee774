#pragma once
// Async/await on the main thread.
//
//   Task<int> LoadAsync(CancellationToken ct) { co_await Delay(500, ct); co_return 42; }
//   Forget(SaveAsync());                      // fire and forget: errors are logged
//
// Tasks start hot: calling an async function runs it up to its first real suspension. Continuations
// always run on the main thread, from TaskScheduler::Tick. Awaiting on any other thread is not
// supported (nor is cancelling a source that Delay awaits from another thread).
// A Task owns its frame: destroying a pending Task destroys the frame without running the rest,
// and whoever awaited it is never resumed. Discarding the Task of a call is therefore a mistake
// (the type is [[nodiscard]]); hand it to Forget() to let it run on its own.
// As with every coroutine, a lambda's captures live in the lambda object, not in the frame: pass
// state as parameters of a coroutine function instead.
// g++ 12 trap: a lambda written inside a co_await expression is destroyed twice if it captures by
// value something with a destructor. `co_await RunInBackground([path] {...})` is such a case:
// use RunInBackground(&Load, path), or name the lambda in a statement of its own first.

#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/FramePool.h"

namespace engine {

class OperationCanceledException : public std::exception {
 public:
  const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace detail {
struct CancelState;
}

// Unregisters its callback when destroyed or disposed.
class CancellationTokenRegistration {
 public:
  CancellationTokenRegistration() = default;
  CancellationTokenRegistration(CancellationTokenRegistration&& o) noexcept
      : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
  CancellationTokenRegistration& operator=(CancellationTokenRegistration&& o) noexcept;
  CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
  CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
  ~CancellationTokenRegistration() { Dispose(); }
  void Dispose() noexcept;

 private:
  friend class CancellationToken;
  CancellationTokenRegistration(std::shared_ptr<detail::CancelState> s, uint64_t id) : state_(std::move(s)), id_(id) {}
  std::shared_ptr<detail::CancelState> state_;
  uint64_t id_ = 0;
};

// Default-constructed: a token that is never cancelled. IsCancellationRequested is safe from any
// thread; Register and the callbacks belong to the main thread.
class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return {}; }
  bool IsCancellationRequested() const;
  bool CanBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceledException once cancellation was requested.
  void ThrowIfCancellationRequested() const;
  // The callback runs on Cancel (latest registered first), or right away when already cancelled.
  [[nodiscard]] CancellationTokenRegistration Register(std::function<void()> callback) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::CancelState> state_;
};

// Copies share one source (reference semantics); a moved-from source cancels nothing.
class CancellationTokenSource {
 public:
  CancellationTokenSource();
  // Runs the registered callbacks once; exceptions they throw are logged. Main thread only.
  void Cancel();
  bool IsCancellationRequested() const;
  CancellationToken Token() const;

 private:
  std::shared_ptr<detail::CancelState> state_;
};

class TaskScheduler;
template <class T = void>
class Task;

namespace detail {

// A frame suspended until a tick: Delay, Yield.
struct TimerNode {
  TimerNode* prev = nullptr;
  TimerNode* next = nullptr;
  TaskScheduler* scheduler = nullptr;  // set while queued
  double due = 0.0;                    // unscaled time
  uint64_t serial = 0;                 // tick it was queued in; resumed by a later tick only
  std::coroutine_handle<> handle;
  bool canceled = false;
};

class TimerAwaiter : TimerNode {
 public:
  // seconds < 0: due at the next tick whatever the clock says.
  TimerAwaiter(double seconds, CancellationToken token);
  ~TimerAwaiter();
  TimerAwaiter(const TimerAwaiter&) = delete;
  TimerAwaiter& operator=(const TimerAwaiter&) = delete;

  bool await_ready() const noexcept { return false; }  // never completes synchronously
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const;  // throws OperationCanceledException when cancelled

 private:
  friend class engine::TaskScheduler;
  void OnCanceled();
  CancellationToken token_;
  CancellationTokenRegistration registration_;
};

struct TaskPromiseBase;

struct TaskFinal {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept;
  void await_resume() const noexcept {}
};

struct TaskPromiseBase : PooledFrame {  // frames are recycled: an async call seldom allocates
  std::coroutine_handle<> self;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;
  bool canceled = false;                // ended by OperationCanceledException
  TaskScheduler* adopter = nullptr;     // set by Forget: the scheduler owns the frame
  TaskPromiseBase* prevAdopted = nullptr;
  TaskPromiseBase* nextAdopted = nullptr;

  std::suspend_never initial_suspend() const noexcept { return {}; }
  TaskFinal final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept;
};

// Forgotten task ended: report its error and free the frame.
void AdoptedDone(TaskPromiseBase& p) noexcept;

template <class Promise>
std::coroutine_handle<> TaskFinal::await_suspend(std::coroutine_handle<Promise> h) noexcept {
  TaskPromiseBase& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.adopter) AdoptedDone(p);  // destroys this frame
  return std::noop_coroutine();
}

template <class T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U = T>
    requires std::is_convertible_v<U&&, T>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
};

// Cross-thread hand-off queue of a scheduler; shared so late posts from workers stay safe.
struct MainQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
  uint64_t epoch = 0;  // bumped by Clear; main thread only
};

// Work for the thread pool whose awaiter is resumed on the main thread.
struct BackgroundJob {
  virtual ~BackgroundJob() = default;
  virtual void Run() = 0;  // worker thread
  std::exception_ptr error;
  std::coroutine_handle<> handle;
  std::shared_ptr<MainQueue> queue;
  uint64_t epoch = 0;
  bool abandoned = false;  // awaiting frame destroyed; main thread only
};

// Queues the job on ThreadPool::Global(); `h` is resumed by the current scheduler's Tick.
void SubmitBackground(const std::shared_ptr<BackgroundJob>& job, std::coroutine_handle<> h);

template <class T>
struct TypedJob final : BackgroundJob {
  std::function<T()> work;
  std::optional<T> result;
  void Run() override { result.emplace(work()); }
};
template <>
struct TypedJob<void> final : BackgroundJob {
  std::function<void()> work;
  void Run() override { work(); }
};

template <class T>
struct BackgroundAwaiter {
  std::shared_ptr<TypedJob<T>> job;
  explicit BackgroundAwaiter(std::shared_ptr<TypedJob<T>> j) : job(std::move(j)) {}
  BackgroundAwaiter(const BackgroundAwaiter&) = delete;
  BackgroundAwaiter& operator=(const BackgroundAwaiter&) = delete;
  ~BackgroundAwaiter() { job->abandoned = true; }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { SubmitBackground(job, h); }
  T await_resume() const {
    if (job->error) std::rethrow_exception(job->error);
    if constexpr (!std::is_void_v<T>) return std::move(*job->result);
  }
};

template <class>
inline constexpr bool kIsStdFunction = false;
template <class R, class... A>
inline constexpr bool kIsStdFunction<std::function<R(A...)>> = true;

}  // namespace detail

// Main-thread continuations of one world: delays, yields, background results, posted calls.
class TaskScheduler {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;

  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // The scheduler Delay/Yield/RunInBackground/Forget use. Without one set, a fallback instance
  // (that nobody ticks) is returned and an error is logged once.
  static TaskScheduler& Current();
  // Returns the previous one.
  static TaskScheduler* SetCurrent(TaskScheduler* scheduler);

  // Once per frame: runs posted calls and background results, then due delays and yields.
  void Tick();
  // Destroys forgotten tasks without running them and drops every pending delay and posted call
  // (world reset). Tasks still owned by a Task object stay suspended until that object goes.
  // Called from inside Tick, it takes effect when the current continuation returns.
  void Clear();
  // Thread-safe; runs fn on the main thread in the next Tick.
  void PostToMainThread(std::function<void()> fn);
  // Queued delays and yields plus forgotten tasks still alive.
  int PendingCount() const { return timerCount_ + adoptedCount_; }
  // Posted calls and background results waiting for the next Tick. Thread-safe.
  int QueuedCount() const;

  // Receives exceptions of forgotten tasks, posted calls and cancellation callbacks, and usage
  // errors. Empty = default (Debug log). OperationCanceledException is never reported.
  void set_errorHandler(ErrorHandler handler);
  void ReportException(std::exception_ptr e);

 private:
  friend class detail::TimerAwaiter;
  friend void detail::AdoptedDone(detail::TaskPromiseBase&) noexcept;
  friend void detail::SubmitBackground(const std::shared_ptr<detail::BackgroundJob>&, std::coroutine_handle<>);
  template <class T>
  friend void Forget(Task<T> task);

  void Link(detail::TimerNode* n);
  void Unlink(detail::TimerNode* n);
  void Adopt(detail::TaskPromiseBase& p);
  void UnlinkAdopted(detail::TaskPromiseBase& p);
  void ReportMisuse(const char* message);

  std::shared_ptr<detail::MainQueue> queue_;
  std::vector<std::function<void()>> draining_;
  detail::TimerNode* head_ = nullptr;  // sorted by due time, then by arrival
  detail::TimerNode* tail_ = nullptr;
  detail::TimerNode* cursor_ = nullptr;  // Tick's next node; kept valid by Unlink
  detail::TaskPromiseBase* adopted_ = nullptr;
  int timerCount_ = 0;
  int adoptedCount_ = 0;
  uint64_t serial_ = 1;
  bool ticking_ = false;
  bool clearRequested_ = false;
  ErrorHandler errorHandler_;
  static inline std::atomic<TaskScheduler*> current_{nullptr};
};

// Result of an async function. Awaitable (once at a time), movable, owns its frame.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  bool IsCompleted() const { return h_ && h_.done(); }
  bool IsCanceled() const { return IsCompleted() && h_.promise().canceled; }
  bool IsFaulted() const { return IsCompleted() && h_.promise().exception && !h_.promise().canceled; }

  // The value (or nothing) of a completed task; rethrows its exception. Throws std::logic_error
  // when the task is empty or still running (this never blocks).
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("Task: Result() requested before the task completed");
    if (h_.promise().exception) std::rethrow_exception(h_.promise().exception);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*h_.promise().value);
  }

  // co_await task: a reference to the value; co_await std::move(task) or a call: the value.
  auto operator co_await() & noexcept { return Awaiter<false>{h_}; }
  auto operator co_await() && noexcept { return Awaiter<true>{h_}; }

 private:
  friend struct detail::TaskPromise<T>;
  template <class U>
  friend void Forget(Task<U> task);

  template <bool Move>
  struct Awaiter {
    Handle h;
    bool await_ready() const {
      if (!h || h.done()) return true;
      if (h.promise().continuation) throw std::logic_error("Task: already awaited by another coroutine");
      return false;
    }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept { h.promise().continuation = awaiting; }
    decltype(auto) await_resume() const {
      if (!h) throw std::logic_error("Task: awaited an empty task");
      auto& p = h.promise();
      if (p.exception) std::rethrow_exception(p.exception);
      if constexpr (std::is_void_v<T>)
        return;
      else if constexpr (Move)
        return T(std::move(*p.value));
      else
        return static_cast<T&>(*p.value);
    }
  };

  explicit Task(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  auto h = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
  self = h;
  return Task<T>{h};
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  auto h = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
  self = h;
  return Task<void>{h};
}
}  // namespace detail

// Completes after that much unscaled simulated time, on a Tick (never synchronously; 0 = next
// tick, negative = 0). Cancelled: the awaiter gets OperationCanceledException on the next tick.
Task<> Delay(std::chrono::milliseconds delay, CancellationToken token = {});
Task<> Delay(int milliseconds, CancellationToken token = {});
Task<> Delay(double, CancellationToken = {}) = delete;  // milliseconds are integers

// co_await Yield(): resumes on the next Tick.
detail::TimerAwaiter Yield();

// Runs the task to completion on its own (C# async void). Its exceptions are logged, except
// OperationCanceledException; its frame is freed when it ends, or by TaskScheduler::Clear.
template <class T>
void Forget(Task<T> task) {
  if (!task.h_) return;
  auto h = std::exchange(task.h_, {});
  TaskScheduler::Current().Adopt(h.promise());
}

// Runs work on ThreadPool::Global(); the awaiter resumes on the main thread in Tick. The work keeps
// running if the task is destroyed meanwhile, so it must not refer to the awaiting frame.
template <class T>
Task<T> RunInBackground(std::function<T()> work) {
  if (!work) throw std::invalid_argument("RunInBackground: empty work function");
  auto job = std::make_shared<detail::TypedJob<T>>();
  job->work = std::move(work);
  if constexpr (std::is_void_v<T>)
    co_await detail::BackgroundAwaiter<T>{std::move(job)};
  else
    co_return co_await detail::BackgroundAwaiter<T>{std::move(job)};
}

// Any callable: RunInBackground([] { return 42; }).
template <class F>
  requires(!detail::kIsStdFunction<std::remove_cvref_t<F>>)
auto RunInBackground(F&& work) -> Task<std::invoke_result_t<std::decay_t<F>&>> {
  using R = std::invoke_result_t<std::decay_t<F>&>;
  return RunInBackground<R>(std::function<R()>(std::forward<F>(work)));
}

// A callable and copies of its arguments: RunInBackground(&LoadFile, path).
template <class F, class A, class... Rest>
auto RunInBackground(F&& work, A&& arg, Rest&&... rest)
    -> Task<std::invoke_result_t<std::decay_t<F>&, std::decay_t<A>&, std::decay_t<Rest>&...>> {
  using R = std::invoke_result_t<std::decay_t<F>&, std::decay_t<A>&, std::decay_t<Rest>&...>;
  return RunInBackground<R>(std::function<R()>(
      [f = std::forward<F>(work), args = std::make_tuple(std::forward<A>(arg), std::forward<Rest>(rest)...)]() mutable {
        return std::apply(f, args);
      }));
}

}  // namespace engine
