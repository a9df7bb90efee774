#pragma once
// Holds up to two objects of any type and hands them out typed.
#include <any>
#include <string>
#include <utility>

#include "engine/core/Debug.h"

namespace game {

class TypedAccess {
 public:
  TypedAccess() = default;
  TypedAccess(std::any first, std::any second = {}) : first_(std::move(first)), second_(std::move(second)) {}

  void set_first(std::any value) { first_ = std::move(value); }
  void set_second(std::any value) { second_ = std::move(value); }

  // The held object as T; null when nothing is held. An object of another type is logged as an error
  // and gives null.
  template <class T>
  T* AsFirst() {
    return As<T>(first_, "AsFirst");
  }
  template <class T>
  T* AsSecond() {
    return As<T>(second_, "AsSecond");
  }

 private:
  template <class T>
  static T* As(std::any& held, const char* what) {
    if (!held.has_value()) return nullptr;
    if (T* value = std::any_cast<T>(&held)) return value;
    engine::Debug::LogError(std::string("TypedAccess.") + what + ": the held object is a " + held.type().name() +
                            ", not the type asked for");
    return nullptr;
  }

  std::any first_;
  std::any second_;
};

}  // namespace game
