// The player's file: loaded (whole or not at all, with the backup beside it), changed and saved.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "player/KestroPlayerDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  namespace fs = std::filesystem;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(kestro::fuzz::dataFolder(), ignored))
    fs::remove_all(entry.path(), ignored);
  // The input is the current file; its first half also stands as the backup now and then.
  const std::string bytes = kestro::fuzz::text(data, size);
  kestro::fuzz::writeFile(kestro::fuzz::dataFolder() + "KestroGameStats", bytes);
  if (size % 3 == 0)
    kestro::fuzz::writeFile(kestro::fuzz::dataFolder() + "KestroGameStats.backup", bytes.substr(0, size / 2));
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.addToVirtualCurrency("Anonymous", 500);
    manager.setScore(65000, "0_0", false);
    long long value = 0;
    manager.getScore("Anonymous", "0_1", value);
    manager.getHighestLevelCompletedForTerrain(1);
    manager.writeDataForAllPlayers();
  }
  kestro::fuzz::endInput();
  return 0;
}
