/*
 * Plays a recorded run through the real game without a picture and compares the outcome with what
 * the run claims. What the file says of itself is tested before the game starts; then the track is
 * loaded, its fingerprint compared and the frames replayed at their recorded clock and dt. The end
 * must match in finish, time, pose and random state. Each return after the launch is preceded by
 * stage.leave(), and the guards for log and writable folder restore the shared engine state.
 */
#include "run/RunVerifier.h"

#include <stdlib.h>
#include <time.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "backends/headless/HeadlessStage.h"
#include "data/KestroCrypto.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/RaceRules.h"
#include "game/RaceRunRecorder.h"
#include "game/RunFingerprint.h"
#include "ghost/RunFile.h"
#include "ghost/VehicleGhostData.h"
#include "run/RunPlayer.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// Only the difference between two calls means anything. The thread's own CPU time is preferred;
// std::clock, the fallback, counts the whole process.
double cpuNow() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
#endif
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The player's data of the re-simulated race go here; the writable folder is set back after.
class ScratchWritableFolder final {
public:
  ScratchWritableFolder() : previous_(engine::FileUtils::getInstance().getWritablePath()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestro-verify-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the folder; on failure path_ stays empty and
    // the writable path is left as it was.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    if (!path_.empty()) engine::FileUtils::getInstance().setWritablePath(path_);
  }
  ~ScratchWritableFolder() {
    // The path goes back first, so it no longer points at the folder when that is removed. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    engine::FileUtils::getInstance().setWritablePath(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchWritableFolder(const ScratchWritableFolder&) = delete;
  ScratchWritableFolder& operator=(const ScratchWritableFolder&) = delete;
  bool ok() const { return !path_.empty(); }

private:
  std::string previous_, path_;
};

// Swaps the log handler for one that passes only warnings and worse to stderr, and puts the old
// one back at the end of its scope. With quiet false it touches nothing.
class QuietLog final {
public:
  explicit QuietLog(bool quiet) : quiet_(quiet) {
    if (!quiet_) return;
    previous_ = engine::setLogHandler([](engine::LogLevel level, const std::string& message) {
      if (level >= engine::LogLevel::Warning) std::fprintf(stderr, "%s\n", message.c_str());
    });
  }
  ~QuietLog() {
    if (quiet_) engine::setLogHandler(std::move(previous_));
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

private:
  bool quiet_;
  engine::LogHandler previous_;
};

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The unsigned cast in the test keeps bytes from 0x80 up, negative where char is signed, out
      // of this branch.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Three decimals hold whole milliseconds: 41.5 becomes 41.500.
std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

// What the game shows at the end of the frames, in the run's terms.
RunFile endState(KestroGameManager& manager) {
  RunFile end;
  end.finished = manager.getIsRaceComplete();
  end.raceTimeMs = end.finished ? RaceRules::wholeMilliseconds(manager.getPlayerTrackTime()) : 0;
  RaceRunRecorder::takeEndState(manager, end);
  return end;
}

bool samePose(const RunFile& a, const RunFile& b) {
  // Bit for bit: the same inputs on the same content give the same numbers.
  const double x[] = {a.finalX, a.finalY, a.finalAngle, a.finalVx, a.finalVy};
  const double y[] = {b.finalX, b.finalY, b.finalAngle, b.finalVx, b.finalVy};
  // memcmp is stricter than ==: 0.0 and -0.0 count as different.
  return std::memcmp(x, y, sizeof x) == 0;
}

// After a valid run: frames on until the truck's ghost recorder has its tail past the finish.
std::string ghostOfTheRun(engine::HeadlessDriver& driver, KestroGameManager& manager, float dt) {
  VehicleTruckPhysics* truck = manager.getPlayersCharacter();
  VehicleGhostData* recorder = truck ? truck->getGhostRecorder() : nullptr;
  if (!recorder) return {};
  // At most 600 more frames, 10 seconds at a dt of 1/60, so a recorder that does not stop by
  // itself can't hold the loop.
  for (int frame = 0; frame < 600 && recorder->getIsRecording(); ++frame) driver.step(dt);
  recorder->setIsRecording(false);
  // Fewer than two records beyond kTailTrim give no ghost, and the caller gets an empty text.
  if (recorder->getRecordCount() < VehicleGhostData::kTailTrim + 2) return {};
  return KestroCrypto::compressString(recorder->createGhostFileText(manager.getSelectedTruckNumber()), 9);
}

}  // namespace

// raceTime is a bare null without a finish, and so is reason when it is empty.
std::string VerifyResult::toJson() const {
  return std::string("{\"valid\":") + (valid ? "true" : "false") + ",\"world\":" + jsonText(world) +
         ",\"truck\":" + std::to_string(truck) + ",\"finished\":" + (finished ? "true" : "false") +
         ",\"raceTime\":" + (finished ? seconds(raceTime) : std::string("null")) +
         ",\"reason\":" + (reason.empty() ? std::string("null") : jsonText(reason)) +
         ",\"claimedRaceTime\":" + seconds(claimedRaceTime) + ",\"frames\":" + std::to_string(framesRun) +
         ",\"cpuSeconds\":" + seconds(cpuSeconds) + "}";
}

VerifyResult RunVerifier::verify(const std::string& bytes, const VerifyOptions& options) {
  const double cpuStart = cpuNow();
  VerifyResult result;
  // Keeps the fields filled so far, so once the file is decoded a refusal still shows world, truck
  // and claimed time.
  auto refuse = [&result, cpuStart](const std::string& why) {
    result.reason = why;
    result.valid = false;
    result.cpuSeconds = cpuNow() - cpuStart;
    return result;
  };
  RunFile run;
  std::string problem;
  if (!RunFile::decode(bytes, run, problem)) return refuse(problem);
  result.world = run.world;
  result.truck = run.truck;
  result.claimedRaceTime = run.getRaceTime();
  if (run.simulationVersion != RunFingerprint::kSimulationVersion)
    return refuse("the run was made by simulation version " + std::to_string(run.simulationVersion) +
                  ", this build runs version " + std::to_string(RunFingerprint::kSimulationVersion));
  if (run.build != RunFile::thisBuild())
    return refuse("the run was simulated on " + (run.build.empty() ? std::string("an unnamed build") : run.build) +
                  ", whose math library computes sines and powers apart from this build's (" + RunFile::thisBuild() +
                  "): only a build of its own kind can reproduce it");
  if (!run.finished) return refuse("the run does not claim a finish");

  QuietLog quiet(options.quiet);
  // Locals are destroyed in reverse order, so the folder outlives app and stage, and data written
  // while they close still lands in it.
  ScratchWritableFolder scratch;
  if (!scratch.ok()) return refuse("no scratch folder could be made for the re-simulated race");
  HeadlessStage stage(engine::Size{1024, 768}, 1.0f);
  engine::HeadlessDriver& driver = stage.driver;
  engine::Director& director = engine::Director::getInstance();
  // Nothing is drawn: no picture decides a race, and the frames go a tenth faster.
  director.setRenderer(nullptr);
  KestroApplication app;
  app.applicationDidFinishLaunching();
  driver.step(run.frames.front().dt);
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) {
    stage.leave();
    return refuse("the game did not start (is its content on the search paths?)");
  }
  RunPlayer player(*manager, run);
  if (!player.startRace([&driver](double clock) { driver.getClock().set(clock); }, problem)) {
    stage.leave();
    return refuse(problem);
  }
  const std::uint64_t fingerprint = manager->getRunRecorder().getRun().fingerprint;
  if (fingerprint != run.fingerprint) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the run's content fingerprint %016llx is not this game's %016llx for %s with truck %d",
                  static_cast<unsigned long long>(run.fingerprint), static_cast<unsigned long long>(fingerprint),
                  run.world.c_str(), run.truck);
    stage.leave();
    return refuse(text);
  }

  const std::size_t frames = player.getFrameCount();
  for (std::size_t i = 0; i < frames; ++i) {
    // Tested before each frame, so the finish must fall in the last one: with 3000 frames, a race
    // already complete at i = 2999 is refused.
    if (manager->getIsRaceComplete()) {
      stage.leave();
      return refuse("the race finished after " + std::to_string(i) + " of the run's " + std::to_string(frames) +
                    " frames");
    }
    const double clock = player.prepareFrame(i);
    driver.getClock().set(clock);
    director.drawScene(run.frames[i].dt);
    result.framesRun = static_cast<int>(i + 1);
    // The CPU clock is read once in 256 frames, first at i = 255, so the budget can be overrun by
    // the frames in between. It counts from cpuStart, which includes decoding and launching.
    if (options.cpuBudgetSeconds > 0 && (i & 255) == 255 && cpuNow() - cpuStart > options.cpuBudgetSeconds) {
      stage.leave();
      return refuse("the re-simulation took more than its " + seconds(options.cpuBudgetSeconds) + " s of CPU");
    }
  }
  // Taken before the ghost is made, whose extra frames move the game on.
  const RunFile end = endState(*manager);
  result.finished = end.finished;
  result.raceTime = end.finished ? end.getRaceTime() : 0.0;
  std::string why;
  // Only the first mismatch is reported. Times compare as whole milliseconds, so 41.500 against
  // 41.501 is already refused.
  if (!end.finished)
    why = "the run ends before the finish (" + std::to_string(frames) + " frames)";
  else if (end.raceTimeMs != run.raceTimeMs)
    why = "the run claims " + seconds(run.getRaceTime()) + " s, the race re-simulated in " +
          seconds(end.getRaceTime()) + " s";
  else if (!samePose(end, run))
    why = "the truck ends elsewhere than the run says";
  else if (end.finalRandomState != run.finalRandomState)
    why = "the game's random draws end elsewhere than the run says: the seed is not the run's";
  // Written only for a run that matched, and before leave(), since it steps the game further.
  if (why.empty() && options.ghost) *options.ghost = ghostOfTheRun(driver, *manager, run.frames.back().dt);
  stage.leave();
  if (!why.empty()) return refuse(why);
  result.valid = true;
  result.cpuSeconds = cpuNow() - cpuStart;
  return result;
}
