// Counts the C++ allocations of the benchmark binary, so that a draw benchmark can report how many
// a frame makes (DrawBench.h). The replaced operators keep the standard behaviour.
#include <atomic>
#include <cstdlib>
#include <new>

#include "DrawBench.h"

namespace drawbench {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
  drawbench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
