/*
 * Writes a starter track, and checks a track by linting it and then having the real game drive it.
 * The check runs the game as a child process once per driver, each time headless and with a trace
 * file in a scratch folder. readTrackDrive turns that trace into a finish, a crash, stalls and
 * hard landings, and the race time comes from the game's log. The exit code is 0 when lint finds
 * nothing and both drivers finish, 1 for any other outcome of a check and 2 for wrong arguments.
 */
#include "tools/kestro-track/CheckCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/GameConfigDataManager.h"
#include "engine/base/Log.h"
#include "tools/kestro-track/TrackInspector.h"
#include "tools/kestro-track/TrackToolFiles.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kDriveSeconds = 240;     // far longer than any track a player finishes
constexpr double kStallSeconds = 3;       // standing still this long is a stall
constexpr double kStallDistance = 30;     // world units the chassis may creep meanwhile
constexpr float kHardLandingDrop = 0.1f;  // health lost in one frame

// Returns the exit code for wrong arguments, so callers can return its result directly.
int usage(const char* problem) {
  std::fprintf(stderr,
               "kestro-track check: %s\n"
               "usage: kestro-track check FILE [--truck N] [--assets DIR]... [--kestro PATH]\n",
               problem);
  return 2;
}

// A scratch folder removed with everything in it when the check ends.
class ScratchFolder final {
public:
  ScratchFolder() {
    // mkdtemp replaces the six X characters in the string itself, so pattern holds the real name
    // afterwards. path_ stays empty on failure, which the destructor and runCheckCommand both
    // test.
    std::string pattern = (fs::temp_directory_path() / "kestro-check-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// Runs the game with these arguments (no shell), its output to `log`; its exit status, or -1.
int runGame(const std::string& executable, const std::vector<std::string>& args, const std::string& log) {
  // The array holds pointers into executable and args, which outlive the spawn, and must end with
  // a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added, so stdout already points at the log when stderr is made a
  // copy of it. Both streams end up in the one file.
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  // Searches PATH when the name has no slash, so a bare command name works as well as a path.
  const int spawned = posix_spawnp(&pid, executable.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A game ended by a signal has no exit status and counts as -1, like one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists at most eight rounded positions: 10.4 and 20.6 give "x 10, x 21", and ten values give the
// first eight followed by " and 2 more".
std::string places(const std::vector<double>& xs) {
  std::string out;
  for (std::size_t i = 0; i < xs.size() && i < 8; ++i) out += (i ? ", x " : "x ") + std::to_string(std::lround(xs[i]));
  if (xs.size() > 8) out += " and " + std::to_string(xs.size() - 8) + " more";
  return out;
}

}  // namespace

// The title appears only in the leading comment line; the track itself is the same for every name.
std::string starterTrackScript(const std::string& title) {
  return "# " + title +
         ": a starter track. Every line lays the next piece where the last one ended;\n"
         "# see docs/tracks.md for every command. Race it with kestro --track FILE --watch.\n"
         "vsp offset=210,0\n"
         "parallax file=sceneryCountry\n"
         "background file=country_sky.png speed=0,0 z=-10 height=1 y=0 size=1,1\n"
         "parallaxLayer file=country_mountains.png speed=17.1429,0 y=0 z=-8 size=1,0.64\n"
         "parallaxLayer file=country_hillsFar.png speed=45.7143,0 y=0 z=-6 size=1,0.44\n"
         "parallaxLayer file=country_hillsNear.png speed=85.7143,0 y=0 z=-4 size=1,0.3\n"
         "startLightAssembly offset=577.5,0\n"
         "shape name=roadFlat sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\n"
         "startGPS\n"
         "shape name=roadFlat sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\n"
         "group name=road4\n"
         "turbo sprite=speedPickup.png scale=1,1 pos=0.5,1.6 type=speed percent=1.3 duration=3 sound=vroom.wav "
         "pitch=1 gain=0.6\n"
         "group name=hill $H=0.4 $T=1\n"
         "group name=road $L=2\n"
         "group name=bumps $B=0.4\n"
         "group name=road4\n"
         "group name=jump $KX=1.8 $KY=0.5 $GAP=90\n"
         "group name=road4\n"
         "vehicleFinishPoint flag=YES\n"
         "cameraFinishDestination offset=875,262.5\n"
         "group name=road $L=2\n"
         "stopGPS\n"
         "group name=road4\n"
         "group name=road4\n";
}

int writeStarterTrack(const std::string& file) {
  std::error_code failure;
  // symlink_status does not follow links, so a link whose target is gone still counts as a file
  // that is there.
  if (fs::exists(fs::symlink_status(file, failure))) {
    std::fprintf(stderr, "kestro-track: %s is there already; give a new name\n", file.c_str());
    return 1;
  }
  const std::string text = starterTrackScript(fs::path(file).stem().string());
  // O_EXCL: never write through a name that appeared meanwhile.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  // A short write counts as a failure, and so does an error that shows only at close.
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "kestro-track: cannot write %s\n", file.c_str());
    // An open descriptor means O_EXCL let this call create the file, so removing it cannot delete
    // somebody else's.
    if (fd >= 0) fs::remove(file, failure);
    return 1;
  }
  std::printf("kestro-track: wrote %s; race it with: kestro --track %s --watch\n", file.c_str(), file.c_str());
  return 0;
}

// Goes through the trace once and stops at the first frame that reports a finish or a crash, so a
// drive never has both. A frame with both flags counts as finished. raceTime in the result is not
// filled here and stays 0.
TrackDrive readTrackDrive(const std::string& traceText) {
  TrackDrive drive;
  std::istringstream lines(traceText);
  std::string line;
  // stillSince is negative until the first frame with a running race clock, which makes that frame
  // the first reference point.
  double stillSince = -1, stillX = 0;
  float lastHealth = 1;
  bool stalled = false;
  while (std::getline(lines, line)) {
    const nlohmann::json frame = nlohmann::json::parse(line, nullptr, false);
    // With exceptions off, a broken line parses to a discarded value, which is no object; a last
    // line cut short is skipped this way.
    if (!frame.is_object()) continue;
    const double t = frame.value("t", 0.0), x = frame.value("x", 0.0), y = frame.value("y", 0.0);
    const float health = frame.value("health", 1.0f);
    if (frame.value("raceComplete", false)) {
      drive.finished = true;
      break;
    }
    if (frame.value("crashed", false)) {
      drive.crashed = true;
      drive.crashX = x;
      drive.crashY = y;
      break;
    }
    // The drop onto the road before the green light counts for neither.
    if (frame.value("raceTime", 0.0) <= 0) {
      // Keeps up with the health lost before the start, so the first racing frame is not charged
      // with it.
      lastHealth = health;
      continue;
    }
    // Compares neighbouring frames only: 1.0 to 0.85 in one frame is a hard landing, while the
    // same loss spread over several smaller steps is not.
    if (lastHealth - health >= kHardLandingDrop) drive.hardLandingsAt.push_back(x);
    lastHealth = health;
    // Still: within a few units of where it stood still from.
    if (stillSince < 0 || std::fabs(x - stillX) > kStallDistance) {
      // With the reference at t 5 and x 100, a truck at x 112 when t reaches 8 is recorded as a
      // stall at 112. stalled then blocks further entries until it is more than 30 units from 100,
      // which sets a new reference.
      stillSince = t;
      stillX = x;
      stalled = false;
    } else if (!stalled && t - stillSince >= kStallSeconds) {
      drive.stallsAt.push_back(x);
      stalled = true;
    }
  }
  return drive;
}

// Checks the arguments, lints the track within this process, then runs the game once for each
// driver. Lint findings do not end the check, so the drives are reported as well; a missing
// configuration, no scratch folder or a game that will not run ends it with 1.
int runCheckCommand(const std::vector<std::string>& args, const std::string& defaultAssets,
                    const std::string& kestroExecutable) {
  std::string file, executable = kestroExecutable, truck = "1";
  std::vector<std::string> assets;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option in last place has no value, so it falls through to the "--" branch and is reported
    // there as missing one.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--truck" && hasValue) {
      truck = args[++i];
      if (truck.size() != 1 || truck[0] < '1' || truck[0] > '8') return usage("--truck wants a truck from 1 to 8");
    } else if (arg == "--assets" && hasValue) {
      assets.push_back(args[++i]);
    } else if (arg == "--kestro" && hasValue) {
      executable = args[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return usage(("unknown option or missing value: " + arg).c_str());
    } else if (file.empty()) {
      file = arg;
    } else {
      return usage("one track at a time");
    }
  }
  if (file.empty()) return usage("needs a track file");

  // 1. Lint, as the game reads the track.
  std::printf("kestro-track: checking %s\n", file.c_str());
  std::fflush(stdout);
  bool clean = true;
  {
    const bool anySheet = setUpTrackToolFiles(assets, defaultAssets);
    // Declared ahead of the configuration, the track and the inspector, so it is destroyed after
    // them at the end of this block.
    const AutoreleaseDrain drain;
    GameConfigDataManager configuration;
    std::string world = file, unreadable;
    PlayerTrack track;
    engine::Dictionary* config =
        configuration.getGameConfigData()
            ? configurationForWorld(world, configuration.getGameConfigData(), track, unreadable)
            : nullptr;
    // An empty unreadable means no configuration was found at all; otherwise it holds the reason
    // the track could not be used.
    if (!config) {
      std::fprintf(stderr, "kestro-track: %s\n",
                   unreadable.empty() ? "no game configuration found along the asset folders" : unreadable.c_str());
      return 1;
    }
    // Silences the engine's log during lint, so only the findings are printed. The earlier handler
    // goes back as soon as lint returns.
    engine::LogHandler previous = engine::setLogHandler([](engine::LogLevel, const std::string&) {});
    TrackInspector inspector(config);
    inspector.setCheckFrames(anySheet);
    const auto findings = inspector.lint(world);
    engine::setLogHandler(std::move(previous));
    std::printf("lint: %s\n", findings.empty() ? "clean" : (std::to_string(findings.size()) + " problem(s)").c_str());
    for (const TrackFinding& f : findings)
      std::printf("  %s%s\n", f.where.empty() ? "" : (f.where + ": ").c_str(), f.message.c_str());
    clean = findings.empty();
  }

  // 2. The game drives it: the autopilot balances by tilt, the novice by the pads past 45 degrees.
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::fprintf(stderr, "kestro-track: cannot make a scratch folder\n");
    return 1;
  }
  bool allFinish = true;
  for (const char* driver : {"--autopilot", "--novice"}) {
    const std::string trace = scratch.path() + "/trace.jsonl", log = scratch.path() + "/log.txt";
    std::vector<std::string> game = {"--headless", "--track", file,        "--truck",
                                     truck,        driver,    "--seconds", std::to_string(kDriveSeconds),
                                     "--trace",    trace};
    // Passes on the folders given with --assets; defaultAssets is used for lint only.
    for (const std::string& folder : assets) game.insert(game.end(), {"--assets", folder});
    // driver + 2 skips the two dashes, so "--autopilot" prints as "autopilot".
    std::printf("%s: driving truck %s for up to %.0f s ...\n", driver + 2, truck.c_str(), kDriveSeconds);
    // The drive can take a while, so the line is pushed out before the wait begins.
    std::fflush(stdout);
    const int status = runGame(executable, game, log);
    // A nonzero exit status alone is no failure here, because the trace decides how the drive
    // went. Without a trace there is nothing to judge, so the game's own log is printed to show
    // why.
    if (status < 0 || !fs::exists(trace)) {
      std::fprintf(stderr, "kestro-track: could not run %s (status %d); give the game with --kestro PATH\n%s",
                   executable.c_str(), status, readText(log).c_str());
      return 1;
    }
    const TrackDrive drive = readTrackDrive(readText(trace));
    if (drive.finished) {
      // The summary's race time is the clock's own; the trace's last line is close to it.
      const nlohmann::json summary = [&] {
        // The log mixes both output streams, so the last line that starts with '{' is taken as the
        // summary. With no such line the parse yields no object and the time prints as 0.00.
        std::istringstream lines(readText(log));
        std::string line, last;
        while (std::getline(lines, line))
          if (!line.empty() && line[0] == '{') last = line;
        return nlohmann::json::parse(last, nullptr, false);
      }();
      const double raceTime = summary.is_object() ? summary.value("raceTime", 0.0) : 0.0;
      std::printf("  finished in %.2f s\n", raceTime);
    } else if (drive.crashed) {
      std::printf("  wrecked at x %ld, y %ld\n", std::lround(drive.crashX), std::lround(drive.crashY));
    } else {
      std::printf("  did not finish within %.0f s\n", kDriveSeconds);
    }
    if (!drive.stallsAt.empty()) std::printf("  stood still at %s\n", places(drive.stallsAt).c_str());
    if (!drive.hardLandingsAt.empty()) std::printf("  hard landings at %s\n", places(drive.hardLandingsAt).c_str());
    // Once one driver fails this stays false, yet the loop goes on so that each driver gets its
    // report.
    allFinish = allFinish && drive.finished;
  }
  const bool ok = clean && allFinish;
  std::printf("kestro-track: %s %s\n", file.c_str(),
              ok      ? "can be finished"
              : clean ? "cannot be finished by every driver"
                      : "has problems");
  return ok ? 0 : 1;
}
