/*
 * Recycles memory blocks through free lists that each thread keeps for itself, one list per
 * 64-byte size class, so no lock is taken. FreeFrame pushes a block onto its class's list, using
 * the block's own first bytes as the link, and AllocateFrame pops the newest one or asks the heap.
 * While a block is listed it stays poisoned for the address sanitizer.
 */
#include "engine/core/FramePool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GAME_POISON(p, n) ((void)(p), (void)(n))
#define GAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = kPooledFrameLimit / kGranule;
constexpr std::uint32_t kKeptPerClass = 1024;  // bounds what a burst of routines leaves behind

struct Kept {
  Kept* next;
};

// Trivially destructible, so frames freed during thread teardown still find it.
struct Lists {
  Kept* head[kClasses];
  std::uint32_t count[kClasses];
  bool drainerArmed;
  bool closed;  // the thread is ending: frames go straight back to the heap
};
constinit thread_local Lists t_lists{};

struct Drainer {
  ~Drainer() {
    ReleaseKeptFrames();
    // Set after the release, so that frames freed later in the thread's teardown bypass lists that
    // would not be emptied again.
    t_lists.closed = true;
  }
};
thread_local Drainer t_drainer;

// Rounds up to whole granules, counted from zero: 1 to 64 give 0, 65 gives 1, 2048 gives 31. Size
// 0 would wrap around, so callers send it to the heap first.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
std::size_t ClassBytes(std::size_t c) { return (c + 1) * kGranule; }

}  // namespace

void* AllocateFrame(std::size_t size) {
  if (size == 0 || size > kPooledFrameLimit) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  Lists& l = t_lists;
  if (Kept* k = l.head[c]) {
    GAME_UNPOISON(k, ClassBytes(c));
    l.head[c] = k->next;
    --l.count[c];
    return k;
  }
  // Takes the full class size, so the block can later serve any request of its class: 70 bytes
  // take 128.
  return ::operator new(ClassBytes(c));
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size == 0 || size > kPooledFrameLimit) {
    ::operator delete(frame, size);
    return;
  }
  const std::size_t c = ClassOf(size);
  Lists& l = t_lists;
  if (l.closed || l.count[c] >= kKeptPerClass) {
    ::operator delete(frame, ClassBytes(c));
    return;
  }
  if (!l.drainerArmed) {
    l.drainerArmed = true;
    (void)&t_drainer;  // first use registers its destructor for this thread's end
  }
  Kept* k = static_cast<Kept*>(frame);
  k->next = l.head[c];
  l.head[c] = k;
  ++l.count[c];
  GAME_POISON(k, ClassBytes(c));
}

std::size_t KeptFrameCount() noexcept {
  std::size_t n = 0;
  for (std::uint32_t count : t_lists.count) n += count;
  return n;
}

void ReleaseKeptFrames() noexcept {
  Lists& l = t_lists;
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (Kept* k = l.head[c]) {
      GAME_UNPOISON(k, ClassBytes(c));
      l.head[c] = k->next;
      ::operator delete(k, ClassBytes(c));
    }
    l.count[c] = 0;
  }
}

}  // namespace engine::detail
