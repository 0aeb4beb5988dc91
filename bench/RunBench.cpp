// Runs: the size of a minute of driving as stored, and the CPU that verifying a shipped run takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/FrameClock.h"
#include "game/AccelerometerValues.h"
#include "ghost/RunFile.h"
#include "run/RunVerifier.h"

namespace {

// A minute of a live game: a 60 Hz display with the jitter of a desktop's frame timing.
RunFile liveMinute(std::mt19937& random) {
  RunFile run;
  run.world = "0_3";
  run.finished = true;
  engine::FrameClock clock;
  std::normal_distribution<double> jitter(1.0 / 60, 0.0004);
  for (int i = 0; i < 3600; ++i) {
    RunFrame f;
    f.dt = clock.advance(jitter(random));
    f.balanceSensitivity = 0.5f;
    run.frames.push_back(f);
  }
  return run;
}

// Gas held, the brake now and then, a rotate pad pressed for a fraction of a second every second
// or so: a player balancing with the pads.
void BM_MinuteOfPadDriving(benchmark::State& state) {
  std::mt19937 random(1);
  RunFile run = liveMinute(random);
  std::uniform_int_distribution<int> gap(20, 90), hold(5, 30), pad(0, 5);
  for (std::size_t i = 0; i < run.frames.size();) {
    const int p = pad(random),
              until = std::min<int>(static_cast<int>(run.frames.size()), static_cast<int>(i) + hold(random));
    for (; static_cast<int>(i) < until; ++i) {
      run.frames[i].gas = p != 0;
      run.frames[i].brake = p == 0;
      run.frames[i].left = p == 1 || p == 2;
      run.frames[i].right = p == 3;
    }
    for (int g = gap(random); g > 0 && i < run.frames.size(); --g, ++i) run.frames[i].gas = true;
  }
  std::size_t bytes = 0;
  for (auto _ : state) bytes = run.encode().size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MinuteOfPadDriving)->Unit(benchmark::kMicrosecond);

// Tilt balancing: the phone swung through a few tenths of a g, with a sensor's noise (0.005 g) on
// every reading, as the game keeps it.
void BM_MinuteOfTiltDriving(benchmark::State& state) {
  std::mt19937 random(2);
  RunFile run = liveMinute(random);
  std::normal_distribution<double> noise(0.0, 0.005);
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    const double t = static_cast<double>(i) / 60;
    const double swing = 0.25 * std::sin(t * 1.7) + 0.1 * std::sin(t * 5.3 + 1) + 0.05 * std::sin(t * 11.0);
    run.frames[i].balanceType = 1;
    run.frames[i].gas = true;
    run.frames[i].tilt = AccelerometerValues::quantise(swing + noise(random));
  }
  std::size_t bytes = 0;
  for (auto _ : state) bytes = run.encode().size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MinuteOfTiltDriving)->Unit(benchmark::kMicrosecond);

// The computer's run of a track re-simulated and checked, as --verify and a service do it: the CPU
// per run and per minute of its frames, and its size per minute (the autopilot balances by tilt).
void BM_VerifyShippedRun(benchmark::State& state, const char* world) {
  engine::FileUtils::getInstance().setSearchPaths({KESTRO_BENCH_ASSET_DIR});
  std::string bytes;
  if (!engine::FileUtils::readWholeFile(std::string(KESTRO_BENCH_ASSET_DIR) + "/comp-" + world + "-10.run", bytes)) {
    state.SkipWithError("no shipped run; build kestro_assets");
    return;
  }
  VerifyResult result;
  for (auto _ : state) result = RunVerifier::verify(bytes);
  if (!result.valid) state.SkipWithError(result.reason.c_str());
  state.counters["frames"] = result.framesRun;
  state.counters["cpuPerMinute"] = result.cpuSeconds / std::max(result.framesRun, 1) * 3600;
  state.counters["bytesPerMinute"] = static_cast<double>(bytes.size()) / std::max(result.framesRun, 1) * 3600;
}
BENCHMARK_CAPTURE(BM_VerifyShippedRun, 0_3, "0_3")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_VerifyShippedRun, 1_6, "1_6")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_VerifyShippedRun, 2_4, "2_4")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
