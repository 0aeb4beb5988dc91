// One race frame of the whole game (update, truck, camera, physics, drawing into the null
// renderer) beside the bare physics steps of the same space, a world load, and the heap
// allocations of steady driving.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "backends/headless/HeadlessDriver.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/PhysicsStepClock.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/render/NullRenderer.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGasFinger = 7;

// The game on a race track, past its start lights, with a finger on the gas.
class RacingGame {
public:
  explicit RacingGame(const char* world, int level = 1) : driver_(&renderer_) {
    engine::setLogLevel(engine::LogLevel::Error);
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({KESTRO_BENCH_ASSET_DIR});
    const auto data = std::filesystem::temp_directory_path() / "kestro-bench-data";
    std::filesystem::create_directories(data);
    files.setWritablePath(data.string());
    engine::Director::getInstance().setAudioEngine(&audio_);
    app_.applicationDidFinishLaunching();
    driver_.step(kFrame);
    manager = KestroGameManager::getInstance();
    manager->setTerrainNumber(0);
    manager->setLevelNumber(level);
    manager->loadNewWorld(world);
    restart();
  }
  ~RacingGame() {
    engine::Director::getInstance().setAudioEngine(nullptr);
    engine::Director::getInstance().reset();
  }

  // Back to the start line and through the lights, then gas.
  void restart() {
    manager->reloadCurrentTruck();
    driver_.touchCancelled(kGasFinger);
    driver_.runFrames(130, kFrame);
    if (auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas))
      driver_.touchBegan(kGasFinger, *gas);
  }
  bool nearTheEnd() const {
    cpBody* chassis = manager->getPlayersCharacter()->getVehicleBody();
    return !chassis || manager->getIsRaceComplete() || cpBodyGetPosition(chassis).x > 9000;
  }
  bool crashed() const {
    return manager->getIsVehicleCrashed() || manager->getPlayersCharacter()->getIsVehicleExploded();
  }
  void frame() { driver_.step(kFrame); }

  KestroGameManager* manager = nullptr;

private:
  engine::NullRenderer renderer_;
  engine::NullAudioEngine audio_;
  engine::HeadlessDriver driver_;
  KestroApplication app_;
};

enum class Crashes { Restart, DriveOn };

// Frames of driving, with the heap allocations they make and the frame's time over that of its
// own physics steps ("vs_own_physics": the steps inside these very frames). With
// Crashes::Restart a crash sends the truck back to the start, so only steady driving is timed;
// with Crashes::DriveOn the frames of crashes and explosions count too ("crashes").
void raceFrames(benchmark::State& state, RacingGame& game, Crashes crashes = Crashes::Restart) {
  std::size_t frames = 0, allocations = 0, crashCount = 0;
  double frameSeconds = 0, physicsSeconds = 0;
  bool wasCrashed = false;
  for (auto _ : state) {
    const bool crashed = game.crashed();
    crashCount += crashed && !wasCrashed;
    wasCrashed = crashed;
    if (game.nearTheEnd() || (crashed && crashes == Crashes::Restart)) {
      state.PauseTiming();
      game.restart();
      wasCrashed = false;
      state.ResumeTiming();
    }
    kestro::bench::AllocationScope scope;
    const double physicsBefore = kestro::bench::physicsStepSeconds();
    const auto start = std::chrono::steady_clock::now();
    game.frame();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    physicsSeconds += kestro::bench::physicsStepSeconds() - physicsBefore;
    allocations += scope.count();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["vs_own_physics"] = physicsSeconds > 0 ? frameSeconds / physicsSeconds : 0;
  state.counters["crashes"] = static_cast<double>(crashCount);
}

void BM_RaceFrame(benchmark::State& state) {
  RacingGame game("0_1");
  raceFrames(state, game);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// The same track driven on through crashes and explosions: their frames and what they allocate.
void BM_RaceFrameThroughCrashes(benchmark::State& state) {
  RacingGame game("0_1");
  raceFrames(state, game, Crashes::DriveOn);
}
BENCHMARK(BM_RaceFrameThroughCrashes)->Unit(benchmark::kMicrosecond);

// A cash-bonus level: a countdown, no opponents, the minimap shown and fed every frame. Driven on
// through crashes: going back to the start does not give back the countdown's time.
void BM_CashBonusRaceFrame(benchmark::State& state) {
  RacingGame game("0_7", 7);
  raceFrames(state, game, Crashes::DriveOn);
}
BENCHMARK(BM_CashBonusRaceFrame)->Unit(benchmark::kMicrosecond);

// The floor under the frame above: the twelve space steps of the same world and truck (left to
// coast, since nothing drives it here; "vs_own_physics" above compares with the steps taken
// inside the frames themselves).
void BM_RaceFramePhysicsOnly(benchmark::State& state) {
  RacingGame game("0_1");
  cpSpace* space = game.manager->getKestroPhysicsSpace();
  const double step = 2.0 * kFrame / KestroPhysics::kSubsteps;
  for (auto _ : state) {
    if (game.nearTheEnd()) {
      state.PauseTiming();
      game.restart();
      state.ResumeTiming();
    }
    for (int i = 0; i < KestroPhysics::kSubsteps; ++i) cpSpaceStep(space, step);
  }
}
BENCHMARK(BM_RaceFramePhysicsOnly)->Unit(benchmark::kMicrosecond);

void BM_RaceWorldLoad(benchmark::State& state) {
  RacingGame game("0_1");
  for (auto _ : state) game.manager->loadNewWorld("0_3");
}
BENCHMARK(BM_RaceWorldLoad)->Unit(benchmark::kMillisecond);

}  // namespace
