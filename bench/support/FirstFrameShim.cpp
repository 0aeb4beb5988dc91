// Loaded into kestro with LD_PRELOAD by the start-up benchmark: stands between the program and
// SDL_GL_SwapWindow to note when frames are presented, then ends the process.
//   KESTRO_SHIM_OUT    file the figures are appended to (one line)
//   KESTRO_SHIM_FRAMES the process exits once this many frames are presented
//   KESTRO_SHIM_SKIP   frames left out of the main thread's CPU time per frame
// The line: "<CLOCK_MONOTONIC seconds after the last frame's swap> <first frame's> <CPU ms per frame>
// <median ms between swaps> <99th percentile ms between swaps> <resident MB at the last frame>", the
// CPU and swap figures past the skipped frames.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident memory now, from /proc/self/statm (pages).
double residentMb() {
  long size = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

long setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atol(text) : fallback;
}

// Milliseconds between swaps past the skipped frames; a fixed store, no allocation while framing.
constexpr long kMaxIntervals = 8192;
double intervals[kMaxIntervals];
long intervalCount = 0;

double percentile(double fraction) {
  if (intervalCount == 0) return 0;
  const long k = std::min(intervalCount - 1, static_cast<long>(fraction * static_cast<double>(intervalCount)));
  std::nth_element(intervals, intervals + k, intervals + intervalCount);
  return intervals[k];
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  using Swap = void (*)(void*);
  static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static const long frames = setting("KESTRO_SHIM_FRAMES", 1);
  static const long skip = setting("KESTRO_SHIM_SKIP", 0);
  static long presented = 0;
  static double firstFrame = 0, cpuAtSkip = 0, lastSwap = 0;
  next(window);
  ++presented;
  const double now = seconds(CLOCK_MONOTONIC);
  if (presented == 1) firstFrame = now;
  if (presented > skip && skip > 0 && intervalCount < kMaxIntervals)
    intervals[intervalCount++] = (now - lastSwap) * 1e3;
  lastSwap = now;
  if (presented == skip) cpuAtSkip = seconds(CLOCK_THREAD_CPUTIME_ID);
  if (presented < frames) return;
  const double cpuPerFrame = skip > 0 && frames > skip ? (seconds(CLOCK_THREAD_CPUTIME_ID) - cpuAtSkip) /
                                                             static_cast<double>(frames - skip) * 1e3
                                                       : 0;
  if (const char* path = std::getenv("KESTRO_SHIM_OUT")) {
    if (std::FILE* out = std::fopen(path, "a")) {
      const double p50 = percentile(0.5), p99 = percentile(0.99);
      std::fprintf(out, "%.6f %.6f %.4f %.4f %.4f %.2f\n", now, firstFrame, cpuPerFrame, p50, p99, residentMb());
      std::fclose(out);
    }
  }
  // No clean-up: only the time to this frame is of interest.
  _exit(0);
}
