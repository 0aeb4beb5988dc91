// The headless simulator's input script.
#include <cstdint>
#include <string>

#include "app/SimulationScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  SimulationScript script;
  std::string error;
  // A script that fails to parse is never played; the times only rise, so each call sees a later
  // clock.
  if (script.parse(kestro::fuzz::text(data, size), error))
    for (double t : {0.0, 1.0, 10.0, 1e9}) script.takeDue(t);
  return 0;
}
