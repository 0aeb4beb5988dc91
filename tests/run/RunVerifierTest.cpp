// A race recorded as its inputs is run again headless and checked: an honest run comes back with
// its time and its final pose bit for bit, and every kind of edit is refused with its reason.
#include "run/RunVerifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "app/KestroOptions.h"
#include "app/Simulator.h"
#include "data/KestroCrypto.h"
#include "engine/platform/FileUtils.h"
#include "ghost/RunFile.h"
#include "ghost/VehicleGhostData.h"
#include "support/TempDir.h"

namespace {

// The game's content on the search paths and a scratch writable folder, as a headless run has them.
class RunVerifierTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    files.setSearchPaths({KESTRO_ASSET_DIR});
    files.setWritablePath(dir_.str());
  }
  void TearDown() override {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
  }

  // A race on 0_0 recorded by the simulator: by the autopilot (tilt) or by a script of pads.
  std::string record(bool autopilot) {
    static std::map<bool, std::string> recorded;
    if (auto it = recorded.find(autopilot); it != recorded.end()) return it->second;
    KestroOptions options;
    options.headless = true;
    options.world = "0_0";
    options.truck = 1;
    options.seconds = 40;
    options.seed = 5;
    options.autopilot = autopilot;
    options.recordRun = (dir_.path() / "race.run").string();
    if (!autopilot) {
      // Gas from the green light, a pause, a lean back on the right pad, a dab of the brake.
      options.input = dir_.write("pads.txt",
                                 "1.9 press gas\n4.0 pause\n4.5 resume\n5.0 press right\n5.4 release right\n"
                                 "7.0 press brake\n7.2 release brake\n")
                          .string();
    }
    EXPECT_EQ(runSimulator(options), 0);
    std::ifstream in(options.recordRun, std::ios::binary);
    return recorded[autopilot] = std::string(std::istreambuf_iterator<char>(in), {});
  }

  static RunFile decoded(const std::string& bytes) {
    RunFile run;
    std::string problem;
    EXPECT_TRUE(RunFile::decode(bytes, run, problem)) << problem;
    return run;
  }

  kestro::test::TempDir dir_;

private:
  std::vector<std::string> savedPaths_;
  std::string savedWritable_;
};

TEST_F(RunVerifierTest, ARecordedRaceComesBackWithItsTimeAndPose) {
  for (const bool autopilot : {true, false}) {
    SCOPED_TRACE(autopilot ? "the autopilot, balancing by tilt" : "pads, with a pause");
    const std::string bytes = record(autopilot);
    const RunFile run = decoded(bytes);
    ASSERT_TRUE(run.finished);
    EXPECT_GT(run.raceTimeMs, 10000);
    EXPECT_GT(run.finalX, 1000.0) << "the pose is the truck's at the line";
    const VerifyResult result = RunVerifier::verify(bytes);
    EXPECT_TRUE(result.valid) << result.reason;
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.raceTime, run.getRaceTime());
    EXPECT_EQ(result.world, "0_0");
    EXPECT_EQ(result.truck, 1);
    EXPECT_EQ(result.framesRun, static_cast<int>(run.frames.size()));
  }
  const RunFile pads = decoded(record(false));
  bool paused = false;
  for (const RunFrame& f : pads.frames) paused = paused || f.paused;
  EXPECT_TRUE(paused) << "the pause is part of the run";
}

TEST_F(RunVerifierTest, EveryKindOfEditIsRefusedWithItsReason) {
  const RunFile honest = decoded(record(false));
  const struct {
    const char* edit;
    std::function<void(RunFile&)> apply;
    const char* reason;
  } cases[] = {
      {"the brake held a second longer",
       [](RunFile& r) {
         for (std::size_t i = 400; i < 460; ++i) r.frames[i].brake = true;
       },
       "ends before the finish"},

      {"a gamepad stick's lean added",
       [](RunFile& r) {
         for (std::size_t i = 400; i < 520; ++i) r.frames[i].tilt = 1.0f;
       },
       "ends before the finish"},
      {"a faster time claimed", [](RunFile& r) { r.raceTimeMs -= 250; }, "the run claims"},
      {"another world", [](RunFile& r) { r.world = "0_1"; }, "fingerprint"},
      {"another truck", [](RunFile& r) { r.truck = 2; }, "fingerprint"},
      {"another fingerprint", [](RunFile& r) { r.fingerprint ^= 1; }, "fingerprint"},
      {"another seed", [](RunFile& r) { r.seed ^= 1; }, "the seed is not the run's"},
      {"another final pose", [](RunFile& r) { r.finalX += 0.001; }, "ends elsewhere"},
      {"cut short", [](RunFile& r) { r.frames.resize(r.frames.size() - 30); }, "ends before the finish"},
      {"frames past the finish", [](RunFile& r) { r.frames.push_back(r.frames.back()); }, "finished after"},
      {"no finish claimed", [](RunFile& r) { r.finished = false; }, "does not claim a finish"},
      {"another simulation", [](RunFile& r) { r.simulationVersion += 1; }, "simulation version"},
      {"simulated by another build", [](RunFile& r) { r.build = "wasm32-musl"; }, "simulated on wasm32-musl"},
      {"a track that does not exist", [](RunFile& r) { r.world = "5_5"; }, "no race track"},
      {"a cash-bonus level", [](RunFile& r) { r.world = "0_7"; }, "cash-bonus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    RunFile run = honest;
    c.apply(run);
    const VerifyResult result = RunVerifier::verify(run.encode());
    EXPECT_FALSE(result.valid);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    // The answer a service stores: one JSON line that names the refusal.
    const std::string json = result.toJson();
    EXPECT_NE(json.find("\"valid\":false"), std::string::npos) << json;
    EXPECT_EQ(json.find('\n'), std::string::npos);
  }
  const VerifyResult damaged = RunVerifier::verify(record(false).substr(0, 40));
  EXPECT_FALSE(damaged.valid);
  EXPECT_NE(damaged.reason.find("cut short"), std::string::npos) << damaged.reason;
}

TEST_F(RunVerifierTest, ARunPastItsCpuBudgetIsRefused) {
  VerifyOptions options;
  options.cpuBudgetSeconds = 1e-6;
  const VerifyResult result = RunVerifier::verify(record(true), options);
  EXPECT_FALSE(result.valid);
  EXPECT_NE(result.reason.find("CPU"), std::string::npos) << result.reason;
}

TEST_F(RunVerifierTest, AValidRunGivesTheGhostToDrawItWith) {
  const std::string bytes = record(true);
  std::string ghostFile;
  VerifyOptions options;
  options.ghost = &ghostFile;
  ASSERT_TRUE(RunVerifier::verify(bytes, options).valid);
  VehicleGhostData ghost;
  ASSERT_TRUE(ghost.loadVehicleDataFromBytes(ghostFile, "verified run"));
  EXPECT_EQ(ghost.getVehicleNumber(), 1);
  // The played part ends at the line, within one sample of the run's time.
  EXPECT_NEAR(ghost.getVehicleFinishTime(), decoded(bytes).getRaceTime(), 0.07);
}

// The build records the computer's run of every regular track beside its ghost and they hold (all
// 21 are verified by bench/verify-shipped-runs.sh; here the shortest of two locations).
TEST_F(RunVerifierTest, TheComputersShippedRunsVerify) {
  for (const std::string world : {"0_0", "1_0"}) {
    SCOPED_TRACE(world);
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(std::string(KESTRO_ASSET_DIR) + "/comp-" + world + "-10.run", bytes));
    const VerifyResult result = RunVerifier::verify(bytes);
    EXPECT_TRUE(result.valid) << result.reason;
    EXPECT_EQ(result.world, world);
  }
}

}  // namespace
