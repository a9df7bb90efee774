#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer sees every component as its own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // bigger components take their own allocation
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreePlace {
  FreePlace* next;
};

struct SizeClass {
  FreePlace* free = nullptr;
  char* next = nullptr;
  char* end = nullptr;
};

// Objects are made and destroyed on the main thread only (the object table is not locked either).
struct Pool {
  SizeClass classes[kLargest / kGrain + 1];
};

Pool& ThePool() {
  static Pool* const pool = new Pool();  // never destroyed: components may outlive static destruction
  return *pool;
}

}  // namespace

void* Component::operator new(std::size_t size) {
  if (!kPooled || size > kLargest) return ::operator new(size);
  const std::size_t cls = (size + kGrain - 1) / kGrain;
  const std::size_t bytes = cls * kGrain;
  SizeClass& sc = ThePool().classes[cls];
  if (FreePlace* p = sc.free) {
    sc.free = p->next;
    return p;
  }
  if (static_cast<std::size_t>(sc.end - sc.next) < bytes) {
    sc.next = static_cast<char*>(::operator new(kBlockBytes));
    sc.end = sc.next + kBlockBytes;
  }
  void* p = sc.next;
  sc.next += bytes;
  return p;
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size > kLargest) {
    ::operator delete(p);
    return;
  }
  SizeClass& sc = ThePool().classes[(size + kGrain - 1) / kGrain];
  auto* place = static_cast<FreePlace*>(p);
  place->next = sc.free;
  sc.free = place;
}

}  // namespace engine
