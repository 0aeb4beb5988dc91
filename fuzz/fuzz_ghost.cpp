// A ghost file (a recorded run) in the writable folder, loaded and played back.
#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"
#include "fuzz/FuzzSupport.h"
#include "ghost/VehicleGhostData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  kestro::fuzz::writeFile(kestro::fuzz::dataFolder() + "fuzz-10", kestro::fuzz::text(data, size));
  {
    engine::RefPtr<VehicleGhostData> ghost(VehicleGhostData::create());
    ghost->loadVehicleData("fuzz-10");
    ghost->getComputerVehicleTrackTime("fuzz-10");
  }
  kestro::fuzz::endInput();
  return 0;
}
