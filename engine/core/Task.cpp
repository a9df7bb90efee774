/*
 * Drives coroutine tasks from a scheduler that is ticked once per step. Tick first runs the
 * functions posted to the shared queue, then resumes due timers from a list sorted by due time.
 * Background jobs run on the thread pool and post their resumption to that same queue, so awaiting
 * code continues inside Tick. Cancelling a token requeues its timers at the front, and Clear drops
 * all pending work. The queue has a mutex, but the timer list, adopted list and cancellation
 * entries have none, so they must stay on one thread.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Absorbs float rounding of accumulated frame times.
constexpr double kTimeEpsilon = 1e-6;
// Sorts ahead of every clock time and counts as due whatever the clock reads.
constexpr double kYieldDue = -std::numeric_limits<double>::infinity();
}  // namespace

// ---- cancellation ----

namespace detail {
struct CancelState {
  struct Entry {
    uint64_t id;
    std::function<void()> callback;
  };
  std::atomic<bool> canceled{false};
  // True while Cancel walks entries by index; erasing then would shift the slots under it.
  bool dispatching = false;
  // Starts at 1 because a registration uses id 0 for "none".
  uint64_t nextId = 1;
  std::vector<Entry> entries;
};
}  // namespace detail

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& o) noexcept {
  if (this != &o) {
    Dispose();
    state_ = std::move(o.state_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

// Can be called repeatedly: the first call drops state_. An id no longer in the list, as after
// Cancel has cleared it, is simply not found.
void CancellationTokenRegistration::Dispose() noexcept {
  if (!state_) return;
  auto& entries = state_->entries;
  auto it = std::find_if(entries.begin(), entries.end(), [this](const auto& e) { return e.id == id_; });
  if (it != entries.end()) {
    if (state_->dispatching)
      it->callback = nullptr;  // Cancel is walking the list: leave the slot, skip it
    else
      entries.erase(it);
  }
  state_.reset();
  id_ = 0;
}

bool CancellationToken::IsCancellationRequested() const {
  return state_ && state_->canceled.load(std::memory_order_acquire);
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

// On a cancelled token the callback runs before this returns, and its exception reaches the
// caller; one thrown during Cancel is reported to the scheduler instead.
CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  if (IsCancellationRequested()) {
    callback();
    return {};
  }
  const uint64_t id = state_->nextId++;
  state_->entries.push_back({id, std::move(callback)});
  return CancellationTokenRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

void CancellationTokenSource::Cancel() {
  if (!state_) return;
  std::shared_ptr<detail::CancelState> s = state_;  // a callback may destroy this source
  // Only the first call gets past this, so a callback that cancels again returns at once.
  if (s->canceled.exchange(true, std::memory_order_acq_rel)) return;
  // Nothing is appended from here on: Register on a cancelled token runs the callback at once.
  s->dispatching = true;
  // Newest first: three entries are visited as 2, 1, 0.
  for (size_t i = s->entries.size(); i-- > 0;) {
    // Moved out before the call, so a callback that disposes its own registration does not destroy
    // the function being run.
    std::function<void()> callback = std::move(s->entries[i].callback);
    s->entries[i].callback = nullptr;
    if (!callback) continue;
    try {
      callback();
    } catch (...) {
      TaskScheduler::Current().ReportException(std::current_exception());
    }
  }
  s->entries.clear();
  s->dispatching = false;
}

bool CancellationTokenSource::IsCancellationRequested() const {
  return state_ && state_->canceled.load(std::memory_order_acquire);
}

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(state_); }

// ---- promises and awaiters ----

namespace detail {

// Keeps every exception and rethrows it only to classify it: cancellation sets the flag as well.
void TaskPromiseBase::unhandled_exception() noexcept {
  exception = std::current_exception();
  try {
    std::rethrow_exception(exception);
  } catch (const OperationCanceledException&) {
    canceled = true;
  } catch (...) {
  }
}

// The promise lives inside the frame, so the scheduler and the error are copied out before
// destroy.
void AdoptedDone(TaskPromiseBase& p) noexcept {
  TaskScheduler* s = p.adopter;
  s->UnlinkAdopted(p);
  std::exception_ptr error = p.exception;
  p.self.destroy();
  if (error) s->ReportException(error);
}

TimerAwaiter::TimerAwaiter(double seconds, CancellationToken token) : token_(std::move(token)) {
  // A zero delay is also due at the next tick, but sorts behind the negative, yield-style ones.
  due = seconds < 0.0 ? kYieldDue : Time::state().unscaledTime + seconds;
}

// A frame destroyed while waiting takes its node out of the list, leaving no dangling pointer.
TimerAwaiter::~TimerAwaiter() {
  if (scheduler) scheduler->Unlink(this);
}

void TimerAwaiter::await_suspend(std::coroutine_handle<> h) {
  handle = h;
  TaskScheduler::Current().Link(this);
  // Registered after queueing: an already cancelled token moves the node at once.
  if (token_.CanBeCanceled()) registration_ = token_.Register([this] { OnCanceled(); });
}

void TimerAwaiter::await_resume() const {
  if (canceled) throw OperationCanceledException();
}

void TimerAwaiter::OnCanceled() {
  canceled = true;
  if (!scheduler) return;  // already resumed, or dropped by Clear
  TaskScheduler* s = scheduler;
  s->Unlink(this);
  // Changed only while unlinked, since the list relies on due staying sorted.
  due = kYieldDue;  // the awaiter throws at the next tick
  s->Link(this);
}

// The epoch is captured at the await and compared when the queued item runs, so a Clear in between
// drops the result.
void SubmitBackground(const std::shared_ptr<BackgroundJob>& job, std::coroutine_handle<> h) {
  TaskScheduler& s = TaskScheduler::Current();
  job->handle = h;
  job->queue = s.queue_;
  job->epoch = s.queue_->epoch;
  ThreadPool::Global().Enqueue([job] {
    try {
      job->Run();
    } catch (...) {
      // Caught here so the resumption is queued even when Run throws.
      job->error = std::current_exception();
    }
    std::shared_ptr<MainQueue> queue = job->queue;
    std::lock_guard lock(queue->mutex);
    queue->items.push_back([job] {
      // Skipped when the awaiting frame is gone or the world was reset since the await.
      if (!job->abandoned && job->epoch == job->queue->epoch) job->handle.resume();
    });
  });
}

}  // namespace detail

// ---- free functions ----

Task<> Delay(std::chrono::milliseconds delay, CancellationToken token) {
  // 1500 ms becomes 1.5. Negative delays are clamped because the awaiter reads a negative value as
  // a yield.
  const double seconds = std::max<double>(0.0, static_cast<double>(delay.count()) / 1000.0);
  co_await detail::TimerAwaiter(seconds, std::move(token));
}

Task<> Delay(int milliseconds, CancellationToken token) {
  return Delay(std::chrono::milliseconds(milliseconds), std::move(token));
}

detail::TimerAwaiter Yield() { return detail::TimerAwaiter(-1.0, {}); }

// ---- scheduler ----

TaskScheduler::TaskScheduler() : queue_(std::make_shared<detail::MainQueue>()) {}

TaskScheduler::~TaskScheduler() {
  Clear();
  TaskScheduler* self = this;
  // Resets the current pointer only if it still names this scheduler.
  current_.compare_exchange_strong(self, nullptr);
}

TaskScheduler& TaskScheduler::Current() {
  if (TaskScheduler* s = current_.load(std::memory_order_acquire)) return *s;
  static TaskScheduler fallback;
  static std::once_flag warned;
  std::call_once(warned, [] { Debug::LogError("TaskScheduler: no current scheduler set; using an unticked fallback"); });
  return fallback;
}

// Returns the previous scheduler so a caller can restore it; ownership is not taken.
TaskScheduler* TaskScheduler::SetCurrent(TaskScheduler* scheduler) {
  return current_.exchange(scheduler, std::memory_order_acq_rel);
}

void TaskScheduler::set_errorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

void TaskScheduler::PostToMainThread(std::function<void()> fn) {
  if (!fn) {
    Debug::LogError("TaskScheduler: PostToMainThread with an empty function ignored");
    return;
  }
  std::lock_guard lock(queue_->mutex);
  queue_->items.push_back(std::move(fn));
}

int TaskScheduler::QueuedCount() const {
  std::lock_guard lock(queue_->mutex);
  return static_cast<int>(queue_->items.size());
}

void TaskScheduler::Tick() {
  if (ticking_) {
    ReportMisuse("TaskScheduler: Tick called from inside Tick");
    return;
  }
  ticking_ = true;
  // Link stamps nodes with this number. A timer queued during tick 7 carries 7 and is skipped
  // until tick 8, so a coroutine that yields in a loop cannot hold up the tick.
  ++serial_;

  {
    std::lock_guard lock(queue_->mutex);
    // Functions run without the lock and may post more; those land in the other vector and wait
    // for the next tick.
    draining_.swap(queue_->items);  // both keep their capacity: no steady-state allocation
  }
  for (size_t i = 0; i < draining_.size() && !clearRequested_; ++i) {
    try {
      draining_[i]();
    } catch (...) {
      ReportException(std::current_exception());
    }
  }
  draining_.clear();

  const double now = Time::state().unscaledTime;
  detail::TimerNode* n = head_;
  while (n && !clearRequested_) {
    // With now at 2.0, a timer due at 2.0000005 still fires.
    if (n->due > now + kTimeEpsilon) break;  // sorted: nothing later is due
    if (n->serial >= serial_) {              // queued during this tick
      n = n->next;
      continue;
    }
    // Resumed code may destroy other waiting frames. Unlink advances cursor_ if its node goes
    // away, so the walk never follows a dead pointer.
    cursor_ = n->next;
    Unlink(n);
    n->handle.resume();
    n = cursor_;
  }
  cursor_ = nullptr;
  // Must be false before the deferred Clear below, which would otherwise only set the request
  // again.
  ticking_ = false;

  if (clearRequested_) {
    clearRequested_ = false;
    Clear();
  }
}

void TaskScheduler::Clear() {
  if (ticking_) {
    clearRequested_ = true;
    return;
  }
  // Destroyed after the lock is released, because destructors of captured objects may post and
  // would deadlock on the mutex.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(queue_->mutex);
    dropped.swap(queue_->items);
    ++queue_->epoch;  // background results of earlier awaits are dropped too
  }
  dropped.clear();
  // Destroying a frame destroys what it awaits; nested timers unlink themselves.
  while (adopted_) {
    // Reads the head again each pass, as destroying one frame can change the list.
    detail::TaskPromiseBase* p = adopted_;
    UnlinkAdopted(*p);
    p->self.destroy();
  }
  while (head_) Unlink(head_);  // frames owned by Task objects: never resumed now
}

// Searches from the tail and inserts after equal times, so ties keep queueing order: adding 3 to
// 1, 3, 5 places it after the existing 3.
void TaskScheduler::Link(detail::TimerNode* n) {
  n->scheduler = this;
  n->serial = serial_;
  detail::TimerNode* after = tail_;
  while (after && after->due > n->due) after = after->prev;
  n->prev = after;
  n->next = after ? after->next : head_;
  (n->next ? n->next->prev : tail_) = n;
  (after ? after->next : head_) = n;
  ++timerCount_;
}

// Does nothing for a node that is not in this scheduler's list.
void TaskScheduler::Unlink(detail::TimerNode* n) {
  if (n->scheduler != this) return;
  if (cursor_ == n) cursor_ = n->next;
  (n->prev ? n->prev->next : head_) = n->next;
  (n->next ? n->next->prev : tail_) = n->prev;
  n->prev = n->next = nullptr;
  n->scheduler = nullptr;
  --timerCount_;
}

// A finished task is destroyed here and its error reported; a running one is listed until
// AdoptedDone or Clear destroys its frame.
void TaskScheduler::Adopt(detail::TaskPromiseBase& p) {
  if (p.self.done()) {
    std::exception_ptr error = p.exception;
    p.self.destroy();
    if (error) ReportException(error);
    return;
  }
  if (p.continuation) ReportMisuse("Forget: the task is being awaited; its frame stays until Clear");
  p.adopter = this;
  p.prevAdopted = nullptr;
  p.nextAdopted = adopted_;
  if (adopted_) adopted_->prevAdopted = &p;
  adopted_ = &p;
  ++adoptedCount_;
}

void TaskScheduler::UnlinkAdopted(detail::TaskPromiseBase& p) {
  (p.prevAdopted ? p.prevAdopted->nextAdopted : adopted_) = p.nextAdopted;
  if (p.nextAdopted) p.nextAdopted->prevAdopted = p.prevAdopted;
  p.prevAdopted = p.nextAdopted = nullptr;
  p.adopter = nullptr;
  --adoptedCount_;
}

// Rethrows to recover the type. Exceptions from the handler itself are logged and go no further.
void TaskScheduler::ReportException(std::exception_ptr e) {
  if (!e) return;
  auto deliver = [this](const std::exception& ex) {
    if (!errorHandler_) {
      Debug::LogException(ex);
      return;
    }
    try {
      errorHandler_(ex);
    } catch (...) {
      Debug::LogError("TaskScheduler: the error handler threw");
    }
  };
  try {
    std::rethrow_exception(e);
  } catch (const OperationCanceledException&) {
    // cancellation is how owners end their tasks: not an error
  } catch (const std::exception& ex) {
    deliver(ex);
  } catch (...) {
    deliver(std::runtime_error("a task threw a non-standard exception"));
  }
}

void TaskScheduler::ReportMisuse(const char* message) {
  if (!errorHandler_) {
    Debug::LogError(message);
    return;
  }
  try {
    errorHandler_(std::logic_error(message));
  } catch (...) {
    Debug::LogError("TaskScheduler: the error handler threw");
  }
}

}  // namespace engine
