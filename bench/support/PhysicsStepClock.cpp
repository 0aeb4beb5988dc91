#include "bench/support/PhysicsStepClock.h"

#include <dlfcn.h>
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

// Stands in front of Chipmunk's step for the whole program: the game's own calls come here
// first, are timed, and go on to the library.
extern "C" void cpSpaceStep(cpSpace* space, cpFloat dt) {
  using Step = void (*)(cpSpace*, cpFloat);
  static const Step next = reinterpret_cast<Step>(dlsym(RTLD_NEXT, "cpSpaceStep"));
  const double start = monotonic();
  next(space, dt);
  kestro::bench::physicsStepSeconds() += monotonic() - start;
}
