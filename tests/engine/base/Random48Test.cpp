/*
 * Draws from the engine's generator and the C library's side by side, for zero, positive and
 * negative seeds, expecting equal integers and doubles.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Random48.h"

namespace {

TEST(Random48Test, MatchesTheCLibrarySequenceForSeveralSeeds) {
  for (long seed : {0L, 1L, 42L, 123456789L, -7L}) {
    engine::Random48 random(seed);
    srand48(seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.nextLong(), lrand48()) << "seed " << seed << " draw " << i;
    // Both sides are seeded again, so setSeed must discard the state left by the earlier draws.
    srand48(seed);
    random.setSeed(seed);
    for (int i = 0; i < 100; ++i) ASSERT_DOUBLE_EQ(random.nextDouble(), drand48());
  }
}

}  // namespace
