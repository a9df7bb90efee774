#pragma once
// The dialog window's tag handler: the story runner hands it each shown line's tags in order.
//
//   DialogTagCallback mine(...);                             // keep one object per subscriber
//   handler.SetOnTag(handler.OnTag() - mine);                // remove first,
//   handler.SetOnTag(handler.OnTag() + mine);                // then add: never added twice
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_camera/DialogTagKind.h"

namespace game {

// A multicast callback with (kind, value); the value is empty for kind None. A default-constructed
// callback is none. Copies share their handlers, so a subscriber removes exactly what it added.
class DialogTagCallback {
 public:
  using Fn = std::function<void(DialogTagKind kind, const std::optional<std::string>& value)>;

  DialogTagCallback() = default;
  explicit DialogTagCallback(Fn fn) {
    if (fn) handlers_.push_back(std::make_shared<const Fn>(std::move(fn)));
  }

  explicit operator bool() const { return !handlers_.empty(); }
  size_t count() const { return handlers_.size(); }

  // Runs every handler in the order of combination. A handler that throws ends the call there and
  // the exception passes on to the caller.
  void operator()(DialogTagKind kind, const std::optional<std::string>& value) const {
    const std::vector<std::shared_ptr<const Fn>> run = handlers_;
    for (const auto& h : run) (*h)(kind, value);
  }

  // a's handlers, then b's.
  friend DialogTagCallback operator+(const DialogTagCallback& a, const DialogTagCallback& b) {
    DialogTagCallback out = a;
    out.handlers_.insert(out.handlers_.end(), b.handlers_.begin(), b.handlers_.end());
    return out;
  }
  // a without the last occurrence of b's handler list; a unchanged when b is not in it.
  friend DialogTagCallback operator-(const DialogTagCallback& a, const DialogTagCallback& b) {
    DialogTagCallback out = a;
    const size_t n = b.handlers_.size();
    if (n == 0 || n > a.handlers_.size()) return out;
    for (size_t start = a.handlers_.size() - n + 1; start-- > 0;) {
      bool match = true;
      for (size_t i = 0; i < n && match; ++i) match = a.handlers_[start + i] == b.handlers_[i];
      if (match) {
        out.handlers_.erase(out.handlers_.begin() + static_cast<std::ptrdiff_t>(start),
                            out.handlers_.begin() + static_cast<std::ptrdiff_t>(start + n));
        break;
      }
    }
    return out;
  }

 private:
  std::vector<std::shared_ptr<const Fn>> handlers_;
};

class IDialogTagHandler {
 public:
  virtual ~IDialogTagHandler() = default;
  // The current callback; none when nobody subscribed.
  virtual DialogTagCallback OnTag() const = 0;
  // Replaces the callback (none allowed).
  virtual void SetOnTag(DialogTagCallback callback) = 0;
  // Parses the tag and reports (kind, value) through OnTag, whatever the kind.
  virtual void HandleTag(std::string_view tag) = 0;
  // The sound key after the first separator; empty when the separator ends the tag; nothing when
  // the tag has no separator.
  virtual std::optional<std::string> GetSoundKey(std::string_view tag) = 0;
};

}  // namespace game
