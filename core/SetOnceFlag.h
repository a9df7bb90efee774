#pragma once
// A flag that runs a callback when it is set (every time) and when it is reset from set.
#include <functional>

namespace game {

class SetOnceFlag {
 public:
  using Callback = std::function<void()>;

  // Sets the flag, then runs the callback, also when the flag was set already.
  void Set(const Callback& callback);
  // Clears a set flag, then runs the callback; a flag that is not set runs nothing.
  void Reset(const Callback& callback);
  bool isSet() const { return isSet_; }

 private:
  bool isSet_ = false;
};

}  // namespace game
