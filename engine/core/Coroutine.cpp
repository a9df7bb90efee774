/*
 * Keeps each started routine in a table slot and resumes it when its wait is over. Start takes a
 * slot and drives the frame to its first suspension; the awaiter records the wait in the slot, and
 * a later tick, or the end of an awaited coroutine, drives it on. Returning and being stopped both
 * lead to End, which destroys the frame, frees the slot and wakes waiters. While a frame executes,
 * a stop is only noted on its slot and carried out once control is back in the scheduler.
 */
#include "engine/core/Coroutine.h"

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {

struct Routine {
  // Free slots are listed in free_, Alive ones can be found and ticked, and Dying lasts from End
  // taking the frame until its destructors have run.
  enum class State : uint8_t { Free, Alive, Dying };

  CoroutineScheduler* scheduler = nullptr;
  uint32_t slot = 0;
  // Goes up each time the slot is released, so a handle kept from an earlier coroutine no longer
  // matches.
  uint32_t generation = 1;
  State state = State::Free;
  bool running = false;        // its frame (or its wait predicate) is executing
  bool stopRequested = false;  // stopped while running: torn down when it suspends
  const void* owner = nullptr;
  std::string name;
  // The owning handle: destroying it also destroys the nested frames, so leaf must not be
  // destroyed separately.
  IEnumerator::Handle root;
  std::coroutine_handle<> leaf;  // innermost nested frame, the one to resume
  uint64_t lastPass = 0;  // tick pass in which it was started or last resumed

  // The kind decides which fields below count: deadline for Seconds and Realtime, predicate for
  // Until and While, target for Handle.
  WaitKind wait = WaitKind::None;
  int waitFrame = 0;
  double deadline = 0.0;
  const std::function<bool()>* predicate = nullptr;  // lives in the awaiting frame
  Coroutine target{};
  std::exception_ptr pendingError;  // thrown at the await when it resumes
};

// Routine is only declared in the header, so the inline awaiters there reach its fields through
// these two functions.
void SetLeaf(Routine* r, std::coroutine_handle<> leaf) noexcept { r->leaf = leaf; }
bool StopRequested(const Routine* r) noexcept { return r->stopRequested; }

bool WaitAwaiter::await_ready() { return routine->scheduler->WaitReady(*routine, request); }

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  routine->leaf = h;
  routine->scheduler->SetWait(*routine, request);
}

void WaitAwaiter::await_resume() {
  // The exchange empties the field, so one predicate failure is thrown at one await and not again
  // at the next.
  if (routine->pendingError) std::rethrow_exception(std::exchange(routine->pendingError, nullptr));
}

}  // namespace detail

using detail::Routine;
using detail::WaitKind;

namespace {
// Absorbs float rounding of accumulated frame times.
constexpr double kTimeEpsilon = 1e-6;

double NonNegative(double seconds) { return seconds > 0.0 ? seconds : 0.0; }  // NaN -> 0
}  // namespace

// Defined here, like the destructor, because slots_ owns Routine objects and the type is complete
// only in this file.
CoroutineScheduler::CoroutineScheduler() = default;

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

void CoroutineScheduler::set_errorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

Coroutine CoroutineScheduler::HandleOf(const Routine& r) const {
  Coroutine c;
  c.scheduler_ = const_cast<CoroutineScheduler*>(this);
  c.slot_ = r.slot;
  c.generation_ = r.generation;
  return c;
}

// Gives null for a null or foreign handle, a stale generation and a slot being torn down. A
// running routine with a stop pending is still found; IsRunning filters that case.
Routine* CoroutineScheduler::Find(Coroutine c) const {
  if (c.scheduler_ != this || c.slot_ >= slots_.size()) return nullptr;
  Routine* r = slots_[c.slot_].get();
  return r->generation == c.generation_ && r->state == Routine::State::Alive ? r : nullptr;
}

Coroutine CoroutineScheduler::Start(const void* owner, IEnumerator routine, std::string name) {
  if (!routine.h_ || routine.h_.done() || routine.h_.promise().routine) {
    ReportMisuse("StartCoroutine: the routine is empty or was already started");
    return {};
  }
  if (clearing_) {
    ReportMisuse("StartCoroutine: refused while the coroutine scheduler is being cleared");
    return {};
  }
  Routine* r;
  if (!free_.empty()) {
    r = slots_[free_.back()].get();
    free_.pop_back();
  } else {
    // Each Routine has its own allocation, so references held further up the call stack survive
    // growth of this vector.
    slots_.push_back(std::make_unique<Routine>());
    r = slots_.back().get();
    r->scheduler = this;
    r->slot = static_cast<uint32_t>(slots_.size() - 1);
    free_.reserve(slots_.size());  // releasing never allocates
  }
  r->state = Routine::State::Alive;
  r->owner = owner;
  r->name = std::move(name);
  // Ownership of the frame moves to the slot here; on the refusals above it stays with the
  // parameter, which destroys it.
  r->root = std::exchange(routine.h_, {});
  r->root.promise().routine = r;
  r->leaf = r->root;
  r->wait = WaitKind::None;
  // Taken before Drive, because the routine may end during its first run and the slot's generation
  // would then have moved on.
  const Coroutine handle = HandleOf(*r);
  Drive(*r);
  return handle;
}

void CoroutineScheduler::Stop(Coroutine c) {
  if (Routine* r = Find(c)) StopRoutine(*r);
}

void CoroutineScheduler::StopByName(const void* owner, std::string_view name) {
  if (name.empty()) return;
  // Goes by index because destructors run by a stop may start coroutines and grow the table.
  for (size_t i = 0; i < slots_.size(); ++i) {
    Routine& r = *slots_[i];
    if (r.state == Routine::State::Alive && r.owner == owner && r.name == name) StopRoutine(r);
  }
}

void CoroutineScheduler::StopAll(const void* owner) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Routine& r = *slots_[i];
    if (r.state == Routine::State::Alive && r.owner == owner) StopRoutine(r);
  }
}

bool CoroutineScheduler::IsRunning(Coroutine c) const {
  const Routine* r = Find(c);
  return r && !r->stopRequested;
}

int CoroutineScheduler::CountFor(const void* owner) const {
  int n = 0;
  for (const auto& r : slots_) n += r->state == Routine::State::Alive && !r->stopRequested && r->owner == owner;
  return n;
}

int CoroutineScheduler::Count() const {
  int n = 0;
  for (const auto& r : slots_) n += r->state == Routine::State::Alive && !r->stopRequested;
  return n;
}

void CoroutineScheduler::Clear() {
  // Restoring the earlier value keeps starts refused when a frame's destructor calls Clear from
  // inside an outer Clear.
  const bool wasClearing = clearing_;
  clearing_ = true;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Routine& r = *slots_[i];
    if (r.state == Routine::State::Alive) StopRoutine(r);
  }
  clearing_ = wasClearing;
}

void CoroutineScheduler::TickUpdate() { Tick(Phase::Update); }
void CoroutineScheduler::TickFixedUpdate() { Tick(Phase::FixedUpdate); }
void CoroutineScheduler::TickEndOfFrame() { Tick(Phase::EndOfFrame); }

void CoroutineScheduler::Tick(Phase phase) {
  if (ticking_) {
    ReportMisuse("CoroutineScheduler: a tick was called from inside a tick");
    return;
  }
  ticking_ = true;
  ++pass_;
  // By index: coroutines started meanwhile may grow the table. Anything started or resumed during
  // this pass carries its number and is not resumed again by it.
  for (size_t i = 0; i < slots_.size(); ++i) {
    Routine& r = *slots_[i];
    // The running check matters when a coroutine being driven outside a tick calls a tick itself:
    // its frame must not be resumed while it executes.
    if (r.state != Routine::State::Alive || r.running || r.lastPass == pass_) continue;
    if (IsDue(r, phase)) Drive(r);
  }
  ticking_ = false;
}

bool CoroutineScheduler::IsDue(Routine& r, Phase phase) {
  const Time::State& t = Time::state();
  switch (r.wait) {
    case WaitKind::NextFrame:
      return phase == Phase::Update && t.frameCount > r.waitFrame;
    case WaitKind::Seconds:
      // The frame test makes even a zero wait last until a later frame. The epsilon covers
      // rounding: with a deadline of 2.1, a time of 2.0999995 already counts as due.
      return phase == Phase::Update && t.frameCount > r.waitFrame && t.time + kTimeEpsilon >= r.deadline;
    case WaitKind::Realtime:
      return phase == Phase::Update && t.frameCount > r.waitFrame && t.unscaledTime + kTimeEpsilon >= r.deadline;
    case WaitKind::Ready:
      return phase == Phase::Update;
    case WaitKind::FixedUpdate:
      return phase == Phase::FixedUpdate;
    case WaitKind::EndOfFrame:
      return phase == Phase::EndOfFrame;
    case WaitKind::Until:
    case WaitKind::While: {
      if (phase != Phase::Update) return false;
      // The predicate is user code: it may stop this routine, so it counts as running.
      bool due;
      r.running = true;
      try {
        due = (*r.predicate)() == (r.wait == WaitKind::Until);
      } catch (...) {
        r.pendingError = std::current_exception();  // rethrown at the await
        due = true;
      }
      r.running = false;
      // A stop from inside the predicate only set the flag, so the teardown happens here, and any
      // error the predicate threw is dropped with it.
      if (r.stopRequested) {
        End(r, false);
        return false;
      }
      return due;
    }
    case WaitKind::Handle:  // woken by the target's end
    case WaitKind::None:
      return false;
  }
  return false;
}

// Resumes the innermost frame and returns at its next suspension. The old wait is cleared first,
// which keeps handleWaiters_ balanced, since the frame may register a new wait before resume
// returns.
void CoroutineScheduler::Drive(Routine& r) {
  ClearWait(r);
  r.lastPass = pass_;
  r.running = true;
  r.leaf.resume();
  r.running = false;
  // Tested before stopRequested: a routine that stops itself and then returns without suspending
  // counts as finished, so its waiters continue at once.
  if (r.root.done())
    End(r, true);
  else if (r.stopRequested)
    End(r, false);
}

void CoroutineScheduler::StopRoutine(Routine& r) {
  if (r.running)
    r.stopRequested = true;
  else
    End(r, false);
}

void CoroutineScheduler::End(Routine& r, bool finished) {
  // The handle and the exception are saved first, because the generation changes and the promise
  // is destroyed below, while waiters still hold the old handle.
  const Coroutine self = HandleOf(r);
  std::exception_ptr error = finished ? r.root.promise().exception : nullptr;
  ClearWait(r);
  r.state = Routine::State::Dying;  // invisible to Stop/Find while its destructors run
  IEnumerator::Handle root = std::exchange(r.root, {});
  r.leaf = {};
  root.destroy();  // nested frames go with it; RAII code in them may call back into the scheduler
  r.state = Routine::State::Free;
  r.stopRequested = false;
  r.owner = nullptr;
  r.name.clear();
  r.predicate = nullptr;
  r.pendingError = nullptr;
  if (++r.generation == 0) r.generation = 1;
  // From here the slot can be taken by a coroutine started from the error handler or a woken
  // waiter, so r must not be touched again.
  free_.push_back(r.slot);
  if (error) Report(error);
  WakeWaiters(self, finished);
}

void CoroutineScheduler::SetWait(Routine& r, const detail::WaitRequest& w) {
  const Time::State& t = Time::state();
  ClearWait(r);
  r.wait = w.kind;
  r.waitFrame = t.frameCount;
  r.predicate = w.predicate;
  r.target = w.target;
  if (w.kind == WaitKind::Seconds) r.deadline = t.time + NonNegative(w.seconds);
  if (w.kind == WaitKind::Realtime) r.deadline = t.unscaledTime + NonNegative(w.seconds);
  if (w.kind == WaitKind::Handle) ++handleWaiters_;
}

void CoroutineScheduler::ClearWait(Routine& r) {
  if (r.wait == WaitKind::Handle) --handleWaiters_;
  r.wait = WaitKind::None;
}

// True means the await goes on without suspending. This runs inside the awaiting frame, so a
// predicate that throws here surfaces at the co_await by itself.
bool CoroutineScheduler::WaitReady(Routine& r, const detail::WaitRequest& w) {
  if (r.stopRequested) return false;  // suspend so the frame can be torn down
  switch (w.kind) {
    case WaitKind::Until:
    case WaitKind::While:
      if (!*w.predicate) {
        ReportMisuse(w.kind == WaitKind::Until ? "WaitUntil: empty predicate, not waiting"
                                               : "WaitWhile: empty predicate, not waiting");
        return true;
      }
      return (*w.predicate)() == (w.kind == WaitKind::Until);
    case WaitKind::Handle:
      if (!w.target) return true;
      if (w.target.scheduler_ != this) {
        ReportMisuse("Coroutine: awaited a coroutine of another scheduler, not waiting");
        return true;
      }
      // Without this check the routine would wait for an end that only its own progress could
      // bring.
      if (w.target == HandleOf(r)) {
        ReportMisuse("Coroutine: a coroutine awaited its own handle, not waiting");
        return true;
      }
      return !IsRunning(w.target);
    default:
      return false;
  }
}

void CoroutineScheduler::WakeWaiters(Coroutine target, bool finished) {
  // The counter spares a scan of the whole table when no routine is waiting on a handle.
  if (handleWaiters_ == 0) return;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Routine& w = *slots_[i];
    if (w.state != Routine::State::Alive || w.wait != WaitKind::Handle || w.target != target) continue;
    if (finished) {
      Drive(w);  // continues right after the routine it waited for, as a nested routine would
    } else {
      ClearWait(w);
      // The waiter's frame does not run inside the call that stopped its target; a tick picks it
      // up.
      w.wait = WaitKind::Ready;  // stopped: the waiter goes on at the next TickUpdate
    }
  }
}

// Hands the error on as a std::exception, wrapping other thrown types. A throwing handler is
// caught here, since otherwise End would be left before it wakes the waiters.
void CoroutineScheduler::Report(std::exception_ptr e) {
  auto deliver = [this](const std::exception& ex) {
    if (!errorHandler_) {
      Debug::LogException(ex);
      return;
    }
    try {
      errorHandler_(ex);
    } catch (...) {
      Debug::LogError("CoroutineScheduler: the error handler threw");
    }
  };
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    deliver(ex);
  } catch (...) {
    deliver(std::runtime_error("a coroutine threw a non-standard exception"));
  }
}

void CoroutineScheduler::ReportMisuse(std::string_view message) {
  if (!errorHandler_) {
    Debug::LogError(message);
    return;
  }
  try {
    errorHandler_(std::logic_error(std::string(message)));
  } catch (...) {
    Debug::LogError("CoroutineScheduler: the error handler threw");
  }
}

}  // namespace engine
