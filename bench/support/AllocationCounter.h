#pragma once

// Counts heap allocations made through operator new in a benchmark program that links
// AllocationCounter.cpp, which replaces the global operator new/delete.

#include <atomic>
#include <cstddef>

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
