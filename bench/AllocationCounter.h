#pragma once
// Counts heap allocations so a steady-state frame can be checked. Include it in exactly one file of a
// benchmark program: it replaces the global allocator of that program.
#include <atomic>
#include <cstdlib>
#include <new>

// Replacing the global allocator is what GCC warns about here; it is the point.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static std::atomic<long long> g_allocations{0};
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
