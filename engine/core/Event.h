/*
 * Keeps a shared list of handlers that Add and Remove replace with a changed copy instead of
 * editing. Invoke takes hold of the current list under the mutex, then calls the handlers unlocked
 * in the order they were added, so a handler may use the same event without deadlock.
 */
#pragma once
// Multicast callback list (the engine's C# events): handlers keyed by the id Add returns.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler h) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(list_ ? *list_ : List{});
    // The first id is 1, and Clear does not reset the count, so an old id does not match a newer
    // handler.
    const int id = ++nextId_;
    next->emplace_back(id, std::move(h));
    list_ = std::move(next);
    return id;
  }
  int operator+=(Handler h) { return Add(std::move(h)); }
  bool Remove(int id) {
    std::lock_guard lock(mutex_);
    if (!list_) return false;
    auto next = std::make_shared<List>();
    bool found = false;
    for (auto& e : *list_) {
      if (e.first == id) found = true;
      else next->push_back(e);
    }
    list_ = std::move(next);
    return found;
  }
  void operator-=(int id) { Remove(id); }
  void Clear() {
    std::lock_guard lock(mutex_);
    list_.reset();
  }
  size_t count() const {
    std::lock_guard lock(mutex_);
    return list_ ? list_->size() : 0;
  }
  // Handlers added or removed during a raise take effect from the next raise.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = list_;
    }
    if (!snapshot) return;
    // Arguments are not forwarded, since a handler that moved from them would leave nothing for
    // the next. An exception from a handler reaches the raiser and skips the rest.
    for (auto& e : *snapshot) e.second(args...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

 private:
  using List = std::vector<std::pair<int, Handler>>;
  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
  int nextId_ = 0;
};

}  // namespace engine
