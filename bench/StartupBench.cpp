// Start-up of the real kestro executable: the time from launch to the first presented frame of
// the start screen and of a race, the headless start to a built race world, the peak resident
// memory of each, and the main thread's CPU time per steady frame, each next to the engine demo
// scene measured in the same run. Windows open on SDL's offscreen driver, and under Xvfb when it
// is installed (a server of the benchmark's own). The machine may be busy: compare the
// "vs_demo" ratios rather than the times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  bool ok = false;
  double seconds = 0;                     // launch to the counted frame (or to the exit, without a window)
  double cpuMs = 0;                       // main-thread CPU per frame past the skipped ones
  double peakMb = 0;                      // peak resident memory
  double endMb = 0;                       // resident memory at the counted frame
  double frameP50Ms = 0, frameP99Ms = 0;  // time between presented frames past the skipped ones
};

// A scratch data folder for the whole benchmark, removed at the end.
class Scratch {
public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "kestro-startup-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

Scratch& scratch() {
  static Scratch folder;
  return folder;
}

// An Xvfb server for this program, when Xvfb is installed; stopped at exit.
class XServer {
public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    char buffer[32] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buffer, static_cast<std::size_t>(n - (buffer[n - 1] == '\n')));
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

private:
  pid_t pid_ = 0;
  std::string display_;
};

XServer& xServer() {
  static XServer server;
  return server;
}

enum class Video { Offscreen, Xvfb, None };

// Runs kestro once; with a window it ends after `frames` presented frames.
Run runKestro(Video video, const std::vector<std::string>& arguments, int frames = 1, int skip = 0) {
  Run run;
  const std::string out = scratch().path() + "/shim.txt";
  fs::remove(out);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
        entry.rfind("LD_PRELOAD=", 0) != 0)
      env.push_back(entry);
  }
  if (video != Video::None) {
    env.push_back(std::string("LD_PRELOAD=") + KESTRO_FIRST_FRAME_SHIM);
    env.push_back("KESTRO_SHIM_OUT=" + out);
    env.push_back("KESTRO_SHIM_FRAMES=" + std::to_string(frames));
    env.push_back("KESTRO_SHIM_SKIP=" + std::to_string(skip));
  }
  if (video == Video::Offscreen) env.push_back("SDL_VIDEODRIVER=offscreen");
  if (video == Video::Xvfb) env.push_back("DISPLAY=" + xServer().display());
  std::vector<std::string> args = {KESTRO_EXE, "--data", scratch().path() + "/data", "--no-sound"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const double start = now();
  const int spawned = posix_spawn(&pid, KESTRO_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  const double end = now();
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  if (video == Video::None) {
    run.seconds = end - start;
    run.ok = true;
    return run;
  }
  std::ifstream figures(out);
  double lastFrame = 0, firstFrame = 0;
  if (figures >> lastFrame >> firstFrame >> run.cpuMs >> run.frameP50Ms >> run.frameP99Ms >> run.endMb) {
    run.seconds = lastFrame - start;
    run.ok = true;
  }
  return run;
}

// Each iteration runs the demo and then the game to the same frame; the reported time is the game's.
void startup(benchmark::State& state, Video video, const std::vector<std::string>& game, int frames = 1) {
  if (video == Video::Xvfb && xServer().display().empty()) {
    state.SkipWithError("Xvfb is not installed or did not start");
    return;
  }
  std::vector<std::string> demo = {"--demo"};
  const bool headless = video == Video::None;
  if (headless) demo.insert(demo.end(), {"--headless", "--frames", "1"});
  for (std::size_t i = 0; i + 1 < game.size(); ++i)
    if (game[i] == "--window") demo.insert(demo.end(), {"--window", game[i + 1]});
  double demoSeconds = 0, gameSeconds = 0, peak = 0, demoPeak = 0, end = 0;
  for (auto _ : state) {
    const Run d = runKestro(video, demo, frames);
    const Run g = runKestro(video, game, frames);
    if (!d.ok || !g.ok) {
      state.SkipWithError("kestro did not run to its frame");
      return;
    }
    state.SetIterationTime(g.seconds);
    demoSeconds += d.seconds;
    gameSeconds += g.seconds;
    peak = std::max(peak, g.peakMb);
    demoPeak = std::max(demoPeak, d.peakMb);
    end = std::max(end, g.endMb);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["demo_ms"] = demoSeconds / n * 1e3;
  state.counters["vs_demo"] = gameSeconds / demoSeconds;
  state.counters["peak_MB"] = peak;
  // Resident at the last counted frame: what the screen reached keeps, past any peak on the way.
  if (video != Video::None) state.counters["end_MB"] = end;
  state.counters["demo_peak_MB"] = demoPeak;
}

// Main-thread CPU per frame over 240 frames after the first 60 (about five seconds a run), and the
// spread of the time between presented frames (median and 99th percentile; even pacing keeps the
// two close to the frame interval).
void steadyFrames(benchmark::State& state, Video video, const std::vector<std::string>& game) {
  if (video == Video::Xvfb && xServer().display().empty()) {
    state.SkipWithError("Xvfb is not installed or did not start");
    return;
  }
  double cpu = 0, demoCpu = 0, p50 = 0, p99 = 0;
  for (auto _ : state) {
    const Run d = runKestro(video, {"--demo", "--window", "800x600"}, 300, 60);
    const Run g = runKestro(video, game, 300, 60);
    if (!d.ok || !g.ok) {
      state.SkipWithError("kestro did not run to its frame");
      return;
    }
    state.SetIterationTime(g.cpuMs * 1e-3);
    cpu += g.cpuMs;
    demoCpu += d.cpuMs;
    p50 += g.frameP50Ms;
    p99 = std::max(p99, g.frameP99Ms);
  }
  state.counters["cpu_ms_per_frame"] = cpu / static_cast<double>(state.iterations());
  state.counters["frame_p50_ms"] = p50 / static_cast<double>(state.iterations());
  state.counters["frame_p99_ms"] = p99;
  state.counters["demo_cpu_ms_per_frame"] = demoCpu / static_cast<double>(state.iterations());
}

const std::vector<std::string> kStartScreen = {"--window", "800x600"};
const std::vector<std::string> kRace = {"--window", "800x600", "--world", "0_3"};
const std::vector<std::string> kBigWindowRace = {"--window", "1024x768", "--world", "0_3"};
const std::vector<std::string> kHeadlessRace = {"--headless", "--frames", "1", "--world", "0_3"};

// A race's first frame is the second one: the start screen comes first and loads the world.
BENCHMARK_CAPTURE(startup, StartScreen / offscreen, Video::Offscreen, kStartScreen)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup, Race / offscreen, Video::Offscreen, kRace, 2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup, StartScreen / xvfb, Video::Xvfb, kStartScreen)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup, Race / xvfb, Video::Xvfb, kRace, 2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
// Mostly for its peak memory: two seconds of a race in a 1024x768 window.
BENCHMARK_CAPTURE(startup, Race1024x768 / xvfb, Video::Xvfb, kBigWindowRace, 120)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startup, HeadlessRace, Video::None, kHeadlessRace)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(steadyFrames, StartScreen / xvfb, Video::Xvfb, kStartScreen)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(steadyFrames, Race / xvfb, Video::Xvfb, kRace)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
