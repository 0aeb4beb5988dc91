#include "bench/support/PhysicsStepClock.h"

#include <time.h>

#include <chipmunk/chipmunk.h>

namespace kestro::bench {

double& physicsStepSeconds() {
  static double seconds = 0;
  return seconds;
}

}  // namespace kestro::bench

namespace {

double monotonic() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// Stands in front of Chipmunk's step for the whole program (linked with --wrap=cpSpaceStep): the
// game's own calls come here first, are timed, and go on to the library.
extern "C" void __real_cpSpaceStep(cpSpace* space, cpFloat dt);
extern "C" void __wrap_cpSpaceStep(cpSpace* space, cpFloat dt) {
  const double start = monotonic();
  __real_cpSpaceStep(space, dt);
  kestro::bench::physicsStepSeconds() += monotonic() - start;
}
