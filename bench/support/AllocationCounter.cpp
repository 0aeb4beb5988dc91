// The replaced global allocation functions, kept out of line so that the compiler never pairs
// an inlined malloc with the library's delete.
#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  kestro::bench::allocationCount().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
