#pragma once

#include <cstdint>

namespace engine {

// The 48-bit linear-congruential generator of srand48/lrand48/drand48, as an object,
// so a seed reproduces a run without touching the C library's hidden state.
class Random48 final {
public:
  explicit Random48(long seed = 0) { setSeed(seed); }

  // As srand48(seed).
  void setSeed(long seed);
  // As lrand48(): uniform in [0, 2^31).
  long nextLong();
  // As drand48(): uniform in [0, 1).
  double nextDouble();
  std::uint64_t getState() const { return state_; }
  // Back to a state getState() gave (its low 48 bits).
  void setState(std::uint64_t state) { state_ = state & ((std::uint64_t{1} << 48) - 1); }

private:
  void advance();
  std::uint64_t state_ = 0;
};

}  // namespace engine
