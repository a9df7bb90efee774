#pragma once
// Storage of coroutine frames (IEnumerator and Task). Each thread keeps the frames it frees, sorted by
// size class, and hands them out again: a routine started every frame costs no heap allocation once
// a frame of its size has been freed. A frame may be freed on another thread than the one that made
// it; it then joins that thread's lists. A thread's kept frames go back to the heap when it ends.
#include <cstddef>

namespace engine::detail {

// Frames up to this size are kept for reuse; larger ones come from the heap each time.
inline constexpr std::size_t kPooledFrameLimit = 2048;

void* AllocateFrame(std::size_t size);
// `size` is the one given to AllocateFrame (coroutine frames are freed with their size).
void FreeFrame(void* frame, std::size_t size) noexcept;
// Frames the calling thread keeps for reuse.
std::size_t KeptFrameCount() noexcept;
// Gives the calling thread's kept frames back to the heap.
void ReleaseKeptFrames() noexcept;

// The allocation functions of a promise type: `struct promise_type : PooledFrame {...}`.
struct PooledFrame {
  static void* operator new(std::size_t size) { return AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }
};

}  // namespace engine::detail
