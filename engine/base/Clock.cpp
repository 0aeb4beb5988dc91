/*
 * Measures seconds on steady_clock from the moment a SystemClock is made, so adjusting the
 * system's date cannot turn its time back.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {
namespace {
double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SystemClock::SystemClock() : origin_(monotonicSeconds()) {}
double SystemClock::now() const { return monotonicSeconds() - origin_; }

}  // namespace engine
