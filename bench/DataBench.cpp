// Loading the game configuration and saving the player file, at realistic sizes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "data/WritableFolder.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;

using engine::Array;
using engine::Dictionary;
using engine::String;

// A scratch folder used as both the writable and the resource folder.
struct Scratch {
  // The process id in the folder name keeps benchmark processes running side by side apart. Within
  // one process each Scratch gets the same path, so two must not be alive at once: the first to go
  // would delete the other's files.
  Scratch() : path(fs::temp_directory_path() / ("kestro-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
    // Both settings point at one folder so that a file written here can be found again by its bare
    // name.
    engine::FileUtils::getInstance().setWritablePath(path.string());
    engine::FileUtils::getInstance().setSearchPaths({path.string()});
  }
  ~Scratch() { fs::remove_all(path); }
  fs::path path;
};

// About the shape of the shipped configuration: 33 level scripts, groups, ground shapes with
// vertex lists, ten vehicles.
Dictionary* makeConfiguration() {
  auto* config = Dictionary::create();
  auto* levels = Dictionary::create();
  for (int i = 0; i < 33; ++i) {
    std::string script;
    // The remainders 17, 3 and 11 share no factor, so a line would repeat only after 561 lines;
    // the 120 lines of a script are all different, while the 33 scripts are equal to each other.
    for (int line = 0; line < 120; ++line)
      script += "shape name=hill" + std::to_string(line % 17) + " sprite=hill.png scale=1," + std::to_string(line % 3) +
                " anchor=0,0 angle=" + std::to_string(line % 11) + "\n";
    // Tens and units form the key: i = 7 gives "0_7" and i = 32, the last, gives "3_2".
    levels->setObject(String::create(script), std::to_string(i / 10) + "_" + std::to_string(i % 10));
  }
  config->setObject(levels, "level");
  auto* groups = Dictionary::create();
  for (int i = 0; i < 40; ++i)
    groups->setObject(String::create("group header a,b\nshape name=x sprite=y.png scale=a,b anchor=0,0 angle=0\n"),
                      "group" + std::to_string(i));
  config->setObject(groups, "grp");
  auto* ground = Dictionary::create();
  for (int i = 0; i < 60; ++i) {
    auto* shape = Dictionary::create();
    auto* vectors = Array::create();
    // Vertices run from "0,0" to "312,3": x grows by 8 each time and y wraps after 8. The last
    // index, 39, is also the value stored as segmentEndCoord.
    for (int v = 0; v < 40; ++v)
      vectors->addObject(String::create(std::to_string(v * 8) + "," + std::to_string(v % 9)));
    shape->setObject(vectors, "vectors");
    shape->setObject(String::create("39"), "segmentEndCoord");
    shape->setObject(String::create("0,0.5"), "spriteAnchorPoint");
    ground->setObject(shape, "hill" + std::to_string(i));
  }
  config->setObject(ground, "groundObjects");
  auto* vehicles = Dictionary::create();
  // Keys start at 1 here, "1" to "10", unlike the zero-based groups and shapes.
  for (int n = 1; n <= 10; ++n) {
    auto* truck = Dictionary::create();
    auto* wheels = Dictionary::create();
    for (int k = 0; k < 20; ++k) wheels->setObject(String::create("14.5"), "setting" + std::to_string(k));
    truck->setObject(wheels, "wheels");
    vehicles->setObject(truck, std::to_string(n));
  }
  config->setObject(vehicles, "vehicles");
  return config;
}

// A player who has raced everything: times, stars, achievements, marks, preferences.
Dictionary* makePlayerData() {
  auto* root = Dictionary::create();
  auto* player = Dictionary::create();
  auto* scores = Dictionary::create();
  auto* achievements = Dictionary::create();
  for (int l = 0; l < 3; ++l)
    for (int n = 0; n < 10; ++n) {
      // Each of the 30 levels leaves three entries: for "2_9" these are "2_9" and "2_9-starCount"
      // among the scores, and "status_2_9" directly in the root, outside the player.
      const std::string level = std::to_string(l) + "_" + std::to_string(n);
      scores->setObject(String::create("65432"), level);
      scores->setObject(String::create("3"), level + "-starCount");
      root->setObject(String::create("1"), "status_" + level);
    }
  for (int t = 1; t <= 21; ++t) achievements->setObject(String::create("100.00"), "treasure" + std::to_string(t));
  for (int t = 1; t <= 8; ++t) achievements->setObject(String::create("50.00"), "unlockedTruck" + std::to_string(t));
  auto* currency = Dictionary::create();
  currency->setObject(String::create("1234567"), "balance");
  auto* prefs = Dictionary::create();
  prefs->setObject(String::create("0.5"), "gameSoundVolume");
  prefs->setObject(String::create("1"), "enableGameMusic");
  player->setObject(scores, "ldb");
  player->setObject(achievements, "ach");
  player->setObject(currency, "virt");
  player->setObject(prefs, "pref");
  player->setObject(Dictionary::create(), "hash");
  root->setObject(player, "Anonymous");
  root->setObject(String::create("4"), "bestTruckUsed");
  return root;
}

void BM_LoadConfiguration(benchmark::State& state) {
  Scratch scratch;
  const std::string plist = PlistWriter::createPlistString(makeConfiguration());
  WritableFolder::writeDataToPath(KestroCrypto::encryptString(plist), (scratch.path / "kestro.aaa").string());
  // Drops the objects built during setup, so that the first timed clear does not pay for them. The
  // plist text is a separate std::string and stays usable for the counters.
  engine::AutoreleasePool::getInstance().clear();
  for (auto _ : state) {
    Dictionary* config = WritableFolder::createDictionaryFromEncryptedFile("kestro.aaa", true);
    benchmark::DoNotOptimize(config);
    // Clearing inside the loop makes freeing the loaded tree part of the measured time, and keeps
    // trees from piling up over the iterations.
    engine::AutoreleasePool::getInstance().clear();
  }
  state.counters["plist_bytes"] = static_cast<double>(plist.size());
  // Throughput counts the plain plist text, not the size of the encrypted file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plist.size()));
}
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond);

void BM_WritePlayerData(benchmark::State& state) {
  Scratch scratch;
  // The RefPtr holds the tree for the whole benchmark, since every iteration writes the same root.
  engine::RefPtr<Dictionary> root = makePlayerData();
  // Serialised once only to report its size; the timed call takes the dictionary itself.
  const std::string plist = PlistWriter::createPlistString(root);
  for (auto _ : state)
    benchmark::DoNotOptimize(WritableFolder::writeDictionaryToEncryptedFile(root, "KestroGameStats"));
  state.counters["plist_bytes"] = static_cast<double>(plist.size());
  // Runs after the loop, so clearing the pool is not part of the measured time, unlike in the load
  // benchmark.
  engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_WritePlayerData)->Unit(benchmark::kMillisecond);

}  // namespace
