// The games-service identifier file "ach" among the resources.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "player/KestroLeaderboardService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  kestro::fuzz::writeFile(kestro::fuzz::resourceFolder() + "ach", kestro::fuzz::text(data, size));
  // Made after the file is written, so it finds this input's bytes whether it reads them on
  // construction or at the first lookup.
  KestroLeaderboardService service;
  service.getCategoryForGameObject("treasure1");
  service.getCategoryForGameObject("0_0");
  kestro::fuzz::endInput();
  return 0;
}
