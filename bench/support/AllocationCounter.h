#pragma once

// Counts heap allocations made through operator new in this program. Include it in exactly one
// benchmark source: it replaces the global operator new/delete.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kestro::bench {

inline std::atomic<std::size_t>& allocationCount() {
  static std::atomic<std::size_t> count{0};
  return count;
}

// Allocations made while it lives.
class AllocationScope {
public:
  AllocationScope() : start_(allocationCount().load()) {}
  std::size_t count() const { return allocationCount().load() - start_; }

private:
  std::size_t start_;
};

}  // namespace kestro::bench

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
