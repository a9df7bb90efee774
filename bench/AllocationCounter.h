#pragma once
// Counts every heap allocation of the program, so a steady frame can be checked: malloc, calloc,
// realloc, the aligned C allocators and every form of operator new (plain, array, aligned, nothrow),
// which all end in the C functions here. Include it in exactly one file of a benchmark program: it
// replaces the allocator of that program (glibc's own functions do the work).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Replacing the global allocator is what GCC warns about here; it is the point.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static std::atomic<long long> g_allocations{0};
static std::atomic<long long> g_allocatedBytes{0};

extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void __libc_free(void*) noexcept;
}

namespace alloc_count {
inline void Note(std::size_t bytes) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_allocatedBytes.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed);
}
inline void* Aligned(std::size_t alignment, std::size_t n) {
  Note(n);
  return __libc_memalign(alignment, n ? n : 1);
}
}  // namespace alloc_count

extern "C" {
void* malloc(std::size_t n) noexcept {
  alloc_count::Note(n);
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  alloc_count::Note(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
  if (n) alloc_count::Note(n);  // growing may move the block: counted as a new one
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept { return alloc_count::Aligned(alignment, n); }
void* memalign(std::size_t alignment, std::size_t n) noexcept { return alloc_count::Aligned(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
  void* p = alloc_count::Aligned(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}

namespace alloc_count {
inline void* New(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* NewAligned(std::size_t n, std::align_val_t a) {
  if (void* p = Aligned(static_cast<std::size_t>(a), n)) return p;
  throw std::bad_alloc();
}
}  // namespace alloc_count

void* operator new(std::size_t n) { return alloc_count::New(n); }
void* operator new[](std::size_t n) { return alloc_count::New(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return alloc_count::NewAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return alloc_count::NewAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return alloc_count::Aligned(static_cast<std::size_t>(a), n);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return alloc_count::Aligned(static_cast<std::size_t>(a), n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
