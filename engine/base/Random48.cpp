/*
 * Each draw advances the 48-bit state once, then derives its result from the new state.
 */
#include "engine/base/Random48.h"

namespace engine {
namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

// The seed's low 32 bits become the state's upper 32: seed 1 gives 0x1330E.
void Random48::setSeed(long seed) {
  state_ = ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 16) | 0x330E) & kMask;
}

void Random48::advance() { state_ = (kMultiplier * state_ + kIncrement) & kMask; }

// Keeps the top 31 of the 48 bits.
long Random48::nextLong() {
  advance();
  return static_cast<long>(state_ >> 17);
}

double Random48::nextDouble() {
  advance();
  return static_cast<double>(state_) / static_cast<double>(1ULL << 48);
}

}  // namespace engine
