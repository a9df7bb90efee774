#pragma once
// One event of a static hub: an immutable, ordered handler list, replaced by compare-and-exchange.
//
//   GameEvents::TeamSizeChanged.Remove<&MusicPlayer::OnTeamSize>(this);  // remove first, then add:
//   GameEvents::TeamSizeChanged.Add<&MusicPlayer::OnTeamSize>(this);     // enabling twice never doubles
//   GameEvents::TeamSizeChanged.Raise(3);
//
// A handler is an (owner, method) pair; two handlers are equal when both match, so Remove takes the
// same pair that Add did. A static function is a handler without owner. An owner that is an engine
// object is tested at every raise and skipped once destroyed (its entry is dropped then). Lambdas get a
// token from Add (Remove takes it back) or an RAII HubSubscription from Subscribe.
//
// Add and Remove are safe from any thread and take no lock (a compare-and-exchange retry on an
// immutable list). Raise reads the list once and runs that list's handlers in order on the raising
// thread: handlers added meanwhile wait for the next raise, handlers removed meanwhile still run in
// this one. A handler that throws is logged and the later ones still run. Raise allocates nothing.
// Engine-object owners are tested on the raising thread, which is the main thread in the game.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace game {

// Names one callable handler of a hub event; 0 names none.
using HubToken = uint64_t;

// Removes its handler when destroyed or disposed. Hubs are static, so it may live anywhere.
class HubSubscription {
 public:
  HubSubscription() = default;
  HubSubscription(HubSubscription&& o) noexcept
      : hub_(std::exchange(o.hub_, nullptr)), remove_(std::exchange(o.remove_, nullptr)), token_(std::exchange(o.token_, 0)) {}
  HubSubscription& operator=(HubSubscription&& o) noexcept {
    if (this != &o) {
      Dispose();
      hub_ = std::exchange(o.hub_, nullptr);
      remove_ = std::exchange(o.remove_, nullptr);
      token_ = std::exchange(o.token_, 0);
    }
    return *this;
  }
  HubSubscription(const HubSubscription&) = delete;
  HubSubscription& operator=(const HubSubscription&) = delete;
  ~HubSubscription() { Dispose(); }

  void Dispose() {
    if (token_ != 0 && remove_) remove_(hub_, token_);
    hub_ = nullptr;
    remove_ = nullptr;
    token_ = 0;
  }
  bool active() const { return token_ != 0; }

 private:
  template <class...>
  friend class HubEvent;
  HubSubscription(void* hub, void (*remove)(void*, HubToken), HubToken token)
      : hub_(hub), remove_(remove), token_(token) {}
  void* hub_ = nullptr;
  void (*remove_)(void*, HubToken) = nullptr;
  HubToken token_ = 0;
};

namespace detail {

inline std::atomic<HubToken> g_nextHubToken{0};

template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const> {
  using type = const C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) noexcept> {
  using type = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const noexcept> {
  using type = const C;
};

// The engine object behind an owner, when it is one (its liveness is then tested at each raise).
template <class T>
const engine::Object* EngineObjectOf(const T* p) {
  if constexpr (std::is_base_of_v<engine::Object, T>) return p;
  else if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const engine::Object*>(p);
  else return nullptr;
}

inline void ReportHandlerFailure(const char* hub, const char* what) {
  engine::Debug::LogError(std::string("Exception: ") + what + " (in a handler of " + hub + ")");
}

}  // namespace detail

template <class... Args>
class HubEvent {
 public:
  using Callback = std::function<void(Args...)>;

  constexpr explicit HubEvent(const char* name) : name_(name) {}
  // Hubs live in static storage for the whole process and are never torn down, so removals made
  // while the program shuts down stay safe; the last list is not freed.
  HubEvent(const HubEvent&) = delete;
  HubEvent& operator=(const HubEvent&) = delete;

  const char* name() const { return name_; }

  // Owner and member function: Add<&Foo::OnLevelFailed>(this).
  template <auto Method, class T>
  void Add(T* owner) {
    Insert(MakeMember<Method>(owner));
  }
  // Removes the last occurrence of the equal handler; nothing happens when there is none.
  template <auto Method, class T>
  void Remove(T* owner) {
    Erase(MakeMember<Method>(owner));
  }
  // A static function: Add<&Foo::RescanNavigation>().
  template <auto Function>
  void Add() {
    Insert(MakeStatic<Function>());
  }
  template <auto Function>
  void Remove() {
    Erase(MakeStatic<Function>());
  }

  // A callable, identified by the returned token. With an owner it is skipped once that engine
  // object is destroyed. An empty callable is refused (token 0).
  [[nodiscard]] HubToken Add(Callback fn, const engine::Object* owner = nullptr) {
    if (!fn) return 0;
    Handler h;
    h.token = detail::g_nextHubToken.fetch_add(1, std::memory_order_relaxed) + 1;
    h.invoke = &CallableThunk;
    h.fn = std::make_shared<const Callback>(std::move(fn));
    if (owner) {
      h.slot = owner->slot();
      h.generation = owner->generation();
    }
    Insert(h);
    return h.token;
  }
  void Remove(HubToken token) {
    if (token == 0) return;
    EraseIf([token](const Handler& h) { return h.token == token; });
  }
  // The same, removed when the subscription goes.
  [[nodiscard]] HubSubscription Subscribe(Callback fn, const engine::Object* owner = nullptr) {
    const HubToken token = Add(std::move(fn), owner);
    if (token == 0) return {};
    return HubSubscription(this, &RemoveByToken, token);
  }

  void Raise(Args... args) {
    if (!list_.load()) return;  // nobody listens: one read and one test
    bool sawDestroyedOwner = false;
    {
      ReadGuard guard(readers_);
      const List* list = list_.load();  // the list this raise runs, whatever happens meanwhile
      if (list) {
        for (const Handler& h : list->handlers) {
          if (!h.OwnerAlive()) {
            sawDestroyedOwner = true;
            continue;
          }
          try {
            h.invoke(h, args...);
          } catch (const std::exception& e) {
            detail::ReportHandlerFailure(name_, e.what());
          } catch (...) {
            detail::ReportHandlerFailure(name_, "unknown exception");
          }
        }
      }
    }
    if (sawDestroyedOwner) EraseIf([](const Handler& h) { return !h.OwnerAlive(); }, true);
    if (retired_.load()) Reclaim();
  }

  bool HasHandlers() const { return list_.load() != nullptr; }
  size_t HandlerCount() const {
    ReadGuard guard(readers_);
    const List* list = list_.load();
    return list ? list->handlers.size() : 0;
  }

 private:
  struct Handler {
    const void* owner = nullptr;
    void (*invoke)(const Handler&, Args...) = nullptr;
    HubToken token = 0;
    uint32_t slot = 0;  // engine-object owner: its table slot and generation (0: not one)
    uint32_t generation = 0;
    std::shared_ptr<const Callback> fn;

    bool SameAs(const Handler& o) const {
      return owner == o.owner && invoke == o.invoke && token == o.token && slot == o.slot &&
             generation == o.generation;
    }
    bool OwnerAlive() const { return slot == 0 || engine::ObjectTable::Get(slot, generation) != nullptr; }
  };
  // Never changed once published; a replaced list waits on the retired stack until nobody reads.
  struct List {
    std::vector<Handler> handlers;
    List* nextRetired = nullptr;
  };
  // Counts the threads reading some list of this event (raises, and adds and removes copying one).
  // A retired list is freed only when the count is seen at zero after it was retired: whoever read
  // it had loaded it before it was replaced, so had raised the count before that.
  struct ReadGuard {
    explicit ReadGuard(std::atomic<int>& c) : count(c) { count.fetch_add(1); }
    ~ReadGuard() { count.fetch_sub(1); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
    std::atomic<int>& count;
  };

  template <auto Method, class T>
  static Handler MakeMember(T* owner) {
    using C = typename detail::MemberOf<decltype(Method)>::type;
    static_assert(std::is_convertible_v<T*, C*>, "the owner must be of the method's class");
    static_assert(std::is_invocable_v<decltype(Method), C*, Args...>, "the method does not take this event's payload");
    C* self = owner;
    Handler h;
    h.owner = static_cast<const void*>(self);
    h.invoke = &MemberThunk<Method, C>;
    if (const engine::Object* o = self ? detail::EngineObjectOf(self) : nullptr) {
      h.slot = o->slot();
      h.generation = o->generation();
    }
    return h;
  }
  template <auto Function>
  static Handler MakeStatic() {
    static_assert(std::is_invocable_v<decltype(Function), Args...>, "the function does not take this event's payload");
    Handler h;
    h.invoke = &StaticThunk<Function>;
    return h;
  }

  template <auto Method, class C>
  static void MemberThunk(const Handler& h, Args... args) {
    std::invoke(Method, static_cast<C*>(const_cast<void*>(h.owner)), args...);
  }
  template <auto Function>
  static void StaticThunk(const Handler&, Args... args) {
    std::invoke(Function, args...);
  }
  static void CallableThunk(const Handler& h, Args... args) { (*h.fn)(args...); }
  static void RemoveByToken(void* hub, HubToken token) { static_cast<HubEvent*>(hub)->Remove(token); }

  // Read the list, build the new one, store it only if the slot still holds what was read (else take
  // what it holds and build again); the replaced list is retired.
  void Insert(const Handler& h) {
    {
      ReadGuard guard(readers_);
      List* current = list_.load();
      for (;;) {
        auto next = std::make_unique<List>();
        next->handlers.reserve((current ? current->handlers.size() : 0) + 1);
        if (current) next->handlers = current->handlers;
        next->handlers.push_back(h);
        if (list_.compare_exchange_weak(current, next.get())) {
          next.release();
          if (current) Retire(current);
          break;
        }
      }
    }
    Reclaim();
  }
  void Erase(const Handler& h) {
    EraseIf([&h](const Handler& e) { return e.SameAs(h); });
  }
  // Without `all`, drops the last matching handler; with it, every one. No match: nothing is stored.
  template <class Match>
  void EraseIf(Match match, bool all = false) {
    {
      ReadGuard guard(readers_);
      List* current = list_.load();
      for (;;) {
        if (!current) break;
        const std::vector<Handler>& old = current->handlers;
        std::unique_ptr<List> next;
        if (all) {
          next = std::make_unique<List>();
          for (const Handler& e : old)
            if (!match(e)) next->handlers.push_back(e);
          if (next->handlers.size() == old.size()) break;
        } else {
          size_t i = old.size();
          while (i > 0 && !match(old[i - 1])) --i;
          if (i == 0) break;
          next = std::make_unique<List>();
          next->handlers.reserve(old.size() - 1);
          next->handlers.insert(next->handlers.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(i - 1));
          next->handlers.insert(next->handlers.end(), old.begin() + static_cast<std::ptrdiff_t>(i), old.end());
        }
        List* stored = next->handlers.empty() ? nullptr : next.get();
        if (list_.compare_exchange_weak(current, stored)) {
          if (stored) next.release();
          Retire(current);
          break;
        }
      }
    }
    Reclaim();
  }

  void Retire(List* list) {
    List* head = retired_.load();
    do {
      list->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, list));
  }
  // Frees the retired lists when nobody reads any list; else puts them back for a later try.
  void Reclaim() {
    List* chain = retired_.exchange(nullptr);
    if (!chain) return;
    if (readers_.load() == 0) {
      while (chain) delete std::exchange(chain, chain->nextRetired);
      return;
    }
    List* tail = chain;
    while (tail->nextRetired) tail = tail->nextRetired;
    List* head = retired_.load();
    do {
      tail->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, chain));
  }

  const char* name_;
  std::atomic<List*> list_{nullptr};
  std::atomic<List*> retired_{nullptr};
  mutable std::atomic<int> readers_{0};
};

}  // namespace game
