#pragma once
// The input layer's callback lists (C# events): handlers keyed by the id Add returns. A handler that
// throws is logged and the others still run; changes made during a raise apply from the next raise.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
void LogInputCallbackException(const std::string& where, const char* what);
}

template <class... Args>
class InputCallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  InputCallbackList() = default;
  // A label used in logged errors ("'performed' callbacks of 'Player/Fire'").
  explicit InputCallbackList(std::string label) { set_label(std::move(label)); }
  InputCallbackList(const InputCallbackList&) = delete;
  InputCallbackList& operator=(const InputCallbackList&) = delete;

  int Add(Handler h) {
    if (!h) return 0;
    auto next = std::make_shared<List>(list_ ? *list_ : List{});
    const int id = ++nextId_;
    next->emplace_back(id, std::move(h));
    list_ = std::move(next);
    return id;
  }
  int operator+=(Handler h) { return Add(std::move(h)); }
  bool Remove(int id) {
    if (!list_ || id == 0) return false;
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
  void Clear() { list_.reset(); }
  size_t count() const { return list_ ? list_->size() : 0; }
  void set_label(std::string label) { label_ = std::make_shared<const std::string>(std::move(label)); }
  std::string label() const { return label_ ? *label_ : std::string(); }

  // Safe when a handler destroys the list's owner: the raise runs on copies.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    std::shared_ptr<const std::string> label = label_;
    for (auto& e : *snapshot) {
      try {
        e.second(args...);
      } catch (const std::exception& ex) {
        detail::LogInputCallbackException(label ? *label : std::string(), ex.what());
      } catch (...) {
        detail::LogInputCallbackException(label ? *label : std::string(), "unknown exception");
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using List = std::vector<std::pair<int, Handler>>;
  std::shared_ptr<const List> list_;
  int nextId_ = 0;
  std::shared_ptr<const std::string> label_;
};

}  // namespace engine
