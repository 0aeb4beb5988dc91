// Races driven through the simulator on the shipped tracks, as a player drives them: pausing,
// leaving the results at once, racing again. What is timed, stored and kept must be the race.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "ghost/VehicleGhostData.h"
#include "support/TempDir.h"

namespace {

struct SimulatorRun {
  nlohmann::json summary;  // the simulator's last line
  std::string output;
  int exitCode = -1;
};

class FairRaceTest : public testing::Test {
protected:
  // kestro --headless with `arguments`, an input script of `script` and a data folder of this test.
  SimulatorRun simulate(const std::string& arguments, const std::string& script = "") {
    const std::string input = dir.write("script-" + std::to_string(runs) + ".txt", script).string();
    const std::string data = (dir.path() / ("data-" + std::to_string(runs++))).string();
    lastData = data;
    const std::string command =
        std::string(KESTRO_EXE) + " --headless " + arguments + " --input " + input + " --data " + data + " 2>&1";
    SimulatorRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
      const int status = pclose(pipe);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const auto last = run.output.rfind('\n', run.output.size() >= 2 ? run.output.size() - 2 : 0);
    const std::string line = run.output.substr(last == std::string::npos ? 0 : last + 1);
    run.summary = nlohmann::json::parse(line, nullptr, false);
    return run;
  }

  // The player's kept run of `world` in the data folder of a run; false when there is none.
  static bool keptRun(const std::string& data, const std::string& world, VehicleGhostData& ghost) {
    std::string bytes;
    const std::string path = data + "/TrundlewindPlayerData/" + world + "-10";
    return engine::FileUtils::readWholeFile(path, bytes) && ghost.loadVehicleDataFromBytes(bytes, path);
  }

  kestro::test::TempDir dir;
  std::string lastData;  // the data folder of the last run
  int runs = 0;
};

// The autopilot's race on 0_0 takes the same time, to the millisecond, however often it is paused
// or sent to the background, and the stored best is that time.
TEST_F(FairRaceTest, PausesAndTheBackgroundTakeNoTimeOffTheRace) {
  const std::string race = "--world 0_0 --truck 1 --autopilot --seconds 60";
  const SimulatorRun plain = simulate(race);
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  ASSERT_TRUE(plain.summary.value("raceComplete", false)) << plain.output;
  const double raced = plain.summary["raceTime"];

  std::string shortPauses;  // each longer than the 0.2 s a stalled frame may take
  for (int i = 0; i < 30; ++i) {
    const double at = 2.5 + i * 0.55;
    shortPauses += std::to_string(at) + " pause\n" + std::to_string(at + 0.25) + " resume\n";
  }
  struct Case {
    const char* what;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"thirty short pauses", shortPauses},
      {"one long pause", "5.0 pause\n25.0 resume\n"},
      {"a pause in the lights", "1.0 pause\n3.0 resume\n"},
      {"the background", "6.0 background\n7.5 foreground\n9.0 background\n9.3 foreground\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SimulatorRun paused = simulate(race, c.script);
    ASSERT_EQ(paused.exitCode, 0) << paused.output;
    ASSERT_TRUE(paused.summary.value("raceComplete", false)) << paused.output;
    EXPECT_EQ(paused.summary["raceTime"], raced);
    EXPECT_EQ(paused.summary["races"][0]["bestTime"], raced) << "the stored best is the raced time";
  }
}

// A retry, next or menu tap as soon as the results come up keeps the same run as waiting for the
// ghost decision: the whole run, to its finish, with its raced time. A second run as fast does
// not replace it.
TEST_F(FairRaceTest, LeavingTheResultsAtOnceKeepsTheWholeRun) {
  const std::string intoTheRace = "0.5 tap play\n1.0 tap location 0\n1.8 tap level 0\n";
  const std::string trace = (dir.path() / "trace.jsonl").string();
  const SimulatorRun waited = simulate("--autopilot --seconds 30 --trace " + trace, intoTheRace);
  ASSERT_EQ(waited.exitCode, 0) << waited.output;
  const std::string waitedData = lastData;
  double finishedAt = -1;
  std::ifstream frames(trace);
  for (std::string line; finishedAt < 0 && std::getline(frames, line);)
    if (const auto frame = nlohmann::json::parse(line); frame["raceComplete"] == true) finishedAt = frame["t"];
  ASSERT_GT(finishedAt, 0) << "the autopilot finished";

  for (const char* role : {"retry", "next", "menu"}) {
    SCOPED_TRACE(role);
    std::string script = intoTheRace;
    // The first tap after the results come up leaves them; the others find no such button.
    for (int i = 1; i <= 12; ++i) script += std::to_string(finishedAt + 0.05 * i) + " tap " + role + "\n";
    const SimulatorRun left = simulate("--autopilot --seconds " + std::to_string(finishedAt + 25), script);
    ASSERT_EQ(left.exitCode, 0) << left.output;
    const nlohmann::json& races = left.summary["races"];
    ASSERT_GE(races.size(), 1u) << left.output;
    ASSERT_TRUE(races[0]["finished"] == true) << left.output;
    EXPECT_EQ(races[0]["ghostTime"], races[0]["bestTime"]);

    VehicleGhostData whole, kept;
    ASSERT_TRUE(keptRun(waitedData, "0_0", whole));
    ASSERT_TRUE(keptRun(lastData, "0_0", kept));
    EXPECT_EQ(kept.getFinishTime(), whole.getFinishTime());
    ASSERT_EQ(kept.getFrameCount(), whole.getFrameCount()) << "the played part reaches the finish";
    const auto lastPlayed = static_cast<std::size_t>(whole.getFrameCount() - 1);
    EXPECT_EQ(kept.getRecords()[lastPlayed].bodyPosition, whole.getRecords()[lastPlayed].bodyPosition);
    if (std::string(role) == "retry") {
      ASSERT_EQ(races.size(), 2u) << left.output;
      EXPECT_EQ(races[1]["raceTime"], races[0]["raceTime"]) << "the same run again";
      EXPECT_EQ(races[1]["ghostTime"], races[0]["bestTime"]) << "an equal run keeps the ghost";
    }
  }
}

// The computer's shipped runs are recorded by the build as a player's are kept: each carries the
// time its race gave, and its played part ends at that moment.
TEST_F(FairRaceTest, TheComputersRunsCarryTheirRacedTimes) {
  for (int location = 0; location <= 2; ++location)
    for (int level = 0; level <= 6; ++level) {
      const std::string file =
          std::string(KESTRO_ASSET_DIR) + "/comp-" + std::to_string(location) + "_" + std::to_string(level) + "-10";
      SCOPED_TRACE(file);
      std::string bytes;
      VehicleGhostData run;
      ASSERT_TRUE(engine::FileUtils::readWholeFile(file, bytes) && run.loadVehicleDataFromBytes(bytes, file));
      EXPECT_GT(run.getRecords()[0].frontWheelAngle, 0.0f) << "the header carries the raced time";
      EXPECT_NEAR(run.getRecords()[static_cast<std::size_t>(run.getFrameCount() - 1)].time, run.getFinishTime(), 1e-3);
    }
  const SimulatorRun race = simulate("--world 0_0 --truck 1 --autopilot --seconds 40");
  ASSERT_EQ(race.exitCode, 0) << race.output;
  std::string bytes;
  VehicleGhostData computer;
  ASSERT_TRUE(engine::FileUtils::readWholeFile(std::string(KESTRO_ASSET_DIR) + "/comp-0_0-10", bytes));
  ASSERT_TRUE(computer.loadVehicleDataFromBytes(bytes, "comp-0_0-10"));
  const double raced = race.summary["races"][0]["bestTime"];  // whole milliseconds
  EXPECT_EQ(std::lround(computer.getFinishTime() * 1000), std::lround(raced * 1000)) << "the autopilot's own time";
}

// On a cash-bonus level the found bank ends the hunt: its countdown stops where it stood and
// cannot run out behind the results and wreck the truck.
TEST_F(FairRaceTest, AFoundBankStopsTheCountdown) {
  const std::string trace = (dir.path() / "bank.jsonl").string();
  const SimulatorRun hunt = simulate("--world 0_7 --truck 1 --autopilot --seconds 60 --trace " + trace);
  ASSERT_EQ(hunt.exitCode, 0) << hunt.output;
  const nlohmann::json& race = hunt.summary["races"][0];
  ASSERT_TRUE(race["finished"] == true) << "the autopilot found the bank";
  EXPECT_FALSE(race["crashPanelShown"].get<bool>());
  std::ifstream frames(trace);
  nlohmann::json last;
  for (std::string line; std::getline(frames, line);) last = nlohmann::json::parse(line);
  EXPECT_GT(last["health"].get<double>(), 0.01) << "nothing took the truck's health";
  EXPECT_GT(last["raceTime"].get<double>(), 1.0) << "the countdown did not run out";
  EXPECT_NEAR(last["raceTime"].get<double>(), race["raceTime"].get<double>(), 1e-3)
      << "it still shows the time left when the bank was found";
}

// The shipped configuration with truck 3's rear wheel without mass and truck 5 taken out.
std::string configurationWithBrokenTrucks() {
  std::string xml;
  EXPECT_TRUE(engine::FileUtils::readWholeFile(std::string(KESTRO_ASSET_DIR) + "/kestroUnencrypted.plist", xml));
  std::string text;
  {
    engine::RefPtr<engine::Dictionary> config = engine::PlistReader::dictionaryWithContentsOfData(xml, "config");
    auto* vehicles = config ? config->objectForKeyAs<engine::Dictionary>("vehicles") : nullptr;
    auto* truck = vehicles ? vehicles->objectForKeyAs<engine::Dictionary>("3") : nullptr;
    auto* mass = truck ? truck->objectForKeyAs<engine::Dictionary>("mass") : nullptr;
    EXPECT_NE(mass, nullptr);
    if (mass) {
      mass->setObject(engine::String::create("0"), "rearWheel");
      vehicles->removeObjectForKey("5");
      text = PlistWriter::createPlistString(config.get());
    }
    engine::AutoreleasePool::getInstance().clear();  // no director here to drain it
  }
  return KestroCrypto::encryptString(text);
}

// A truck whose entry in the configuration fails its checks is refused as an unknown world is:
// nothing races, the simulator says why and exits 1. The other trucks race as ever.
TEST_F(FairRaceTest, ATruckThatCannotBeBuiltIsRefused) {
  const std::string overlay = (dir.path() / "overlay").string();
  dir.write("overlay/kestro.aaa", configurationWithBrokenTrucks());
  const std::string assets = " --assets " + overlay + " --assets " + KESTRO_ASSET_DIR;

  struct Case {
    int truck;
    const char* said;
  };
  for (const Case c : {Case{3, "kestro: truck 3 cannot be built (vehicles/3/mass/rearWheel is 0"},
                       Case{5, "kestro: truck 5 cannot be built (vehicles/5 is missing)"}}) {
    SCOPED_TRACE(c.truck);
    const SimulatorRun refused =
        simulate("--world 0_0 --truck " + std::to_string(c.truck) + " --autopilot --seconds 5" + assets);
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find(c.said), std::string::npos) << refused.output;
    EXPECT_TRUE(refused.summary.is_discarded()) << "no race, no summary";
  }
  const SimulatorRun raced = simulate("--world 0_0 --truck 2 --autopilot --seconds 40" + assets);
  EXPECT_EQ(raced.exitCode, 0) << raced.output;
  EXPECT_TRUE(raced.summary.value("raceComplete", false)) << raced.output;
}

}  // namespace
