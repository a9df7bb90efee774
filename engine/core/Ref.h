#pragma once
// Weak handle to an engine object: tests false once the object is destroyed, never dangles.
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(o.get());
  }

  T* get() const { return ObjectTable::Get(slot_, gen_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  // Same target (a destroyed target equals null, as the engine's object equality says).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  void Reset(T* p = nullptr) {
    if (!p) {
      ptr_ = nullptr;
      slot_ = 0;
      gen_ = 0;
      return;
    }
    const Object* o = AsObject(p);
    ptr_ = p;
    slot_ = o ? o->slot() : 0;
    gen_ = o ? o->generation() : 0;
  }
  // The target even when it is queued for destruction later this frame.
  T* getUnchecked() const { return ptr_; }

 private:
  static const Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<const Object*>(p);
    else
      return dynamic_cast<const Object*>(p);
  }
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// The engine's "is this object still there" test for raw pointers held during a call.
inline bool IsAlive(const Object* o) { return o && o->alive(); }

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const { return std::hash<const void*>()(r.getUnchecked()); }
};
