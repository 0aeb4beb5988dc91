#include "app/KestroRunner.h"

#include <stdlib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "app/BoardLink.h"
#include "app/DataFolderLock.h"
#include "app/DemoScene.h"
#include "app/DesktopKeysHint.h"
#include "app/HeldFolderNotice.h"
#include "app/OpponentRunCheck.h"
#include "app/ReplayMode.h"
#include "app/RunReplayMode.h"
#include "app/ScratchDataFolder.h"
#include "app/ScreenshotTour.h"
#include "app/Simulator.h"
#include "app/StartupChecks.h"
#include "app/TrackWatcher.h"
#include "backends/headless/HeadlessStage.h"
#include "backends/sdl/SdlDriver.h"
#include "data/GameConfigDataManager.h"
#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "ghost/RunLink.h"
#include "run/RunVerifier.h"
#include "tools/kestro-track/TrackToolFiles.h"
#include "world/PlayerTrack.h"

namespace {

// No run of a race comes near this; a bigger file is not read.
constexpr std::uintmax_t kMaxRunFileBytes = 16u * 1024u * 1024u;

std::string defaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kestro";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kestro";
  return "./kestro-data";
}

// The asset folders to search, in order; false (with the line said) when one does not exist.
bool setUpSearchPaths(const KestroOptions& options) {
  std::vector<std::string> search = options.assets;
#ifdef KESTRO_DEFAULT_ASSET_DIR
  if (search.empty()) search.push_back(KESTRO_DEFAULT_ASSET_DIR);
#endif
  if (search.empty()) search.push_back("./");
  if (const std::string problem = checkAssetFolders(options.assets); !problem.empty()) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return false;
  }
  engine::FileUtils::getInstance().setSearchPaths(search);
  return true;
}

bool setUpDataFolder(const KestroOptions& options) {
  const std::string data = options.data.empty() ? defaultDataFolder() : options.data;
  if (const std::string problem = checkWritableFolder(data, "the data folder"); !problem.empty()) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return false;
  }
  engine::FileUtils::getInstance().setWritablePath(data);
  const std::string player = engine::FileUtils::getInstance().getWritablePath() + WritableFolder::kDataFolderName;
  WritableFolder::makeDirectoryIfItDoesNotExist(player);  // owner-only, as the game makes it
  if (const std::string problem = checkWritableFolder(player, "the player's folder"); !problem.empty()) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return false;
  }
  return true;
}

// The game owns its data folder while it runs; false, with the line said, when another has it.
bool lockDataFolder(DataFolderLock& lock) {
  const std::string data = engine::FileUtils::getInstance().getWritablePath();
  std::string error;
  if (lock.acquire(data, data + WritableFolder::kDataFolderName, error)) return true;
  std::fprintf(stderr, "kestro: %s\n", error.c_str());
  return false;
}

bool setUpFiles(const KestroOptions& options) { return setUpSearchPaths(options) && setUpDataFolder(options); }

// False, with the line said, when the game would start without its content.
bool hasGameConfiguration(const std::string& dataFolder) {
  const std::string problem = checkGameConfiguration(engine::FileUtils::getInstance().getSearchPaths(), dataFolder);
  if (!problem.empty()) std::fprintf(stderr, "kestro: %s\n", problem.c_str());
  return problem.empty();
}

// A --track file that cannot be read (missing, not a regular file, too large, a bad piece beside it)
// is said in one line before anything opens.
bool isTrackReadable(const KestroOptions& options) {
  if (options.track.empty()) return true;
  const AutoreleaseDrain drain;
  const GameConfigDataManager configuration;
  const PlayerTrack track = PlayerTrack::load(options.track, configuration.getGameConfigData());
  if (!track.isReadable()) std::fprintf(stderr, "kestro: %s\n", track.getError().c_str());
  return track.isReadable();
}

int runHeadless(engine::Application& app, const KestroOptions& options) {
  HeadlessStage stage(options.window, options.scale);
  if (!app.applicationDidFinishLaunching()) {
    std::fprintf(stderr, "kestro: the application did not start\n");
    return 1;
  }
  const int frames = options.framesToRun();
  stage.driver.runFrames(frames, static_cast<float>(engine::Director::getInstance().getAnimationInterval()));
  const auto& stats = stage.renderer.getLastFrameStats();
  std::printf("{\"mode\":\"headless\",\"frames\":%d,\"seconds\":%.3f,\"drawCalls\":%zu,\"quads\":%zu,\"sounds\":%zu}\n",
              frames, stage.driver.getClock().now(), stats.drawCalls, stats.quads, stage.audio.getCallCount());
  return 0;
}

// Exactly `count` frames (none for 0), fewer when the window closes.
void stepFrames(engine::sdl::SdlDriver& driver, int count) {
  for (int frame = 0; frame < count; ++frame) {
    if (!driver.step()) return;
  }
}

// `started` runs after the first frame, when the application's scene is up.
int runWithSdl(engine::Application& app, const KestroOptions& options,
               const std::function<void(engine::sdl::SdlDriver&)>& started = {}) {
  const bool screenshot = !options.screenshot.empty();
  // Screenshots need no display: SDL's offscreen driver renders with Mesa's software GL.
  if (screenshot && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Said before SDL or the sound device get to print their own complaints.
  if (const std::string problem = screenshot ? std::string() : checkDisplay(); !problem.empty()) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return 1;
  }
  engine::sdl::SdlDriver::Options sdl;
  sdl.window.points = options.window;
  sdl.window.scale = options.scale;
  sdl.window.hidden = screenshot;
  sdl.sound = options.sound && !screenshot;
  sdl.fixedStep = screenshot;
  sdl.refuseOffscreen = !screenshot && !std::getenv("SDL_VIDEODRIVER");
  std::unique_ptr<engine::sdl::SdlDriver> driver = engine::sdl::SdlDriver::create(sdl);
  if (!driver) {
    std::fprintf(stderr,
                 "kestro: no window could be opened (no display?). Try --headless, or --screenshot FILE, "
                 "which renders offscreen.\n");
    return 1;
  }
  if (!app.applicationDidFinishLaunching()) {
    std::fprintf(stderr, "kestro: the application did not start\n");
    return 1;
  }
  // Offscreen pictures post nothing; a window posts to the board it is given or remembers.
  std::unique_ptr<BoardLink> board;
  std::unique_ptr<OpponentRunCheck> runCheck;
  if (KestroGameManager* manager = KestroGameManager::getInstance()) {
    if (!screenshot) board = BoardLink::attach(*manager, options.board);
    runCheck = OpponentRunCheck::attach(*manager);
    // A replay plays on a scratch player: it has no run of the player's to share.
    if (options.replay.empty())
      manager->setRunLinkSharer([](const std::string& link) {
        std::printf("%s\n", link.c_str());
        std::fflush(stdout);
        std::string error;
        if (engine::sdl::SdlDriver::copyToClipboard(link, error))
          return std::string("The link to your best run is copied");
        engine::logWarning("no clipboard for the run's link: %s", error.c_str());
        return std::string("The link to your best run is printed where the game was started");
      });
  }
  // frames counts every frame the run presents, the start callback's first one included; in a
  // window 0 means until closed.
  const int frames = options.framesToRun();
  int left = frames;
  if (started) {
    driver->step();
    started(*driver);
    --left;
  }
  int code = 0;
  if (screenshot) {
    // The picture is always of a frame after the start callback, so even --frames 1 shows the
    // requested world.
    stepFrames(*driver, std::max(left, 1) - 1);
    driver->captureNextFrame();
    driver->step();
    if (!driver->writeScreenshot(options.screenshot)) code = 1;
  } else if (frames == 0) {
    driver->run();
  } else {
    stepFrames(*driver, left);
  }
  board.reset();  // before the game it listens to goes
  runCheck.reset();
  if (KestroGameManager* manager = KestroGameManager::getInstance()) manager->setRunLinkSharer({});
  engine::Director::getInstance().reset();
  return code;
}

// The bytes of a run file named on the command line; false, with the reason, when it cannot be read.
bool readRunFile(const std::string& path, std::string& bytes, std::string& problem) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    problem = path + ": there is no such file";
  else if (std::filesystem::file_size(path, error) > kMaxRunFileBytes)
    problem = path + ": too large for a run file";
  else if (!engine::FileUtils::readWholeFile(path, bytes))
    problem = path + ": cannot be read";
  return problem.empty();
}

// --verify: one JSON object on standard output; 0 only for a valid run.
int runVerify(const KestroOptions& options) {
  std::string bytes;
  VerifyResult result;
  if (readRunFile(options.verify, bytes, result.reason)) {
    std::string ghost;
    VerifyOptions verify;
    if (!options.ghostOut.empty()) verify.ghost = &ghost;
    result = RunVerifier::verify(bytes, verify);
    std::string error;
    if (result.valid && !options.ghostOut.empty() && !engine::OutputFile::writeWhole(options.ghostOut, ghost, error)) {
      std::printf("%s\n", result.toJson().c_str());
      std::fprintf(stderr, "kestro: --ghost-out: %s\n", error.c_str());
      return 1;
    }
  }
  std::printf("%s\n", result.toJson().c_str());
  return result.valid ? 0 : 1;
}

int runReplay(const KestroOptions& options) {
  KestroApplication game;
  if (RunReplayMode::isRunFile(options.replay)) {
    std::unique_ptr<RunReplayMode> run = RunReplayMode::prepare(options);
    if (!run) return 1;
    // The race is the run's, not the player's: it plays on a fresh player (the treasure and the
    // truck as the run had them) and leaves the player's progress alone.
    ScratchDataFolder scratch;
    if (scratch.path().empty()) {
      std::fprintf(stderr, "kestro: cannot make a scratch data folder for the replay\n");
      return 1;
    }
    const std::string playersFolder = engine::FileUtils::getInstance().getWritablePath();
    engine::FileUtils::getInstance().setWritablePath(scratch.path());
    const int code = runWithSdl(game, options, [&run](engine::sdl::SdlDriver& driver) { run->start(driver); });
    run->finish();
    engine::FileUtils::getInstance().setWritablePath(playersFolder);
    return code;
  }
  std::unique_ptr<ReplayMode> replay = ReplayMode::prepare(options);
  if (!replay) return 1;
  const int code = runWithSdl(game, options, [&replay](engine::sdl::SdlDriver&) { replay->start(); });
  replay->finish();
  return code;
}

// --race-against: the run is checked before the game starts (the check is a game of its own), then
// its track is raced in the player's own truck with the run as the opponent.
int runRaceAgainst(const KestroOptions& options) {
  std::string bytes, problem;
  VerifyResult result;
  std::string ghost;
  std::error_code error;
  const bool isLink =
      !std::filesystem::exists(options.raceAgainst, error) && options.raceAgainst.find("run=") != std::string::npos;
  if (isLink ? RunLink::decode(options.raceAgainst, bytes, problem)
             : readRunFile(options.raceAgainst, bytes, problem)) {
    VerifyOptions verify;
    verify.ghost = &ghost;
    result = RunVerifier::verify(bytes, verify);
    problem = result.reason;
  }
  // A link is kilobytes long: it is named, not printed.
  const std::string named = isLink ? std::string("the link") : options.raceAgainst;
  if (!result.valid || ghost.empty()) {
    std::fprintf(stderr, "kestro: cannot race against %s: %s\n", named.c_str(),
                 problem.empty() ? "its race drew no ghost" : problem.c_str());
    return 1;
  }
  RunOpponent opponent;
  opponent.world = result.world;
  opponent.truck = result.truck;
  opponent.raceTimeMs = static_cast<int>(std::lround(result.raceTime * 1000.0));
  opponent.ghostFile = std::move(ghost);
  KestroApplication game;
  bool raced = false;
  const int code = runWithSdl(game, options, [&](engine::sdl::SdlDriver&) {
    DesktopKeysHint::attachToRunningScene();
    KestroGameManager* manager = KestroGameManager::getInstance();
    if (!manager) return;
    manager->setPlayerTrackChecker(&TrackWatcher::problemsOf);
    const std::string track = manager->problemRacingTrack(opponent.world);
    raced = manager->raceAgainstCheckedRun(std::move(opponent));
    // The game goes on at its start, the reason on screen.
    if (!raced)
      std::fprintf(stderr, "kestro: cannot race against %s: %s\n", named.c_str(),
                   track.empty() ? "its race did not load" : track.c_str());
  });
  return raced ? code : 1;
}

}  // namespace

int runKestro(engine::Application& app, const KestroOptions& options) {
  if (!setUpFiles(options)) return 1;
  return options.headless ? runHeadless(app, options) : runWithSdl(app, options);
}

int runKestro(const KestroOptions& options) {
  if (options.demo) {
    DemoApplication demo;
    return runKestro(demo, options);
  }
  if (!setUpSearchPaths(options)) return 1;
  if (!options.verify.empty()) {
    if (!hasGameConfiguration({})) return 1;
    return runVerify(options);
  }
  if (options.headless && options.data.empty()) {
    if (!hasGameConfiguration({})) return 1;  // a fresh scratch folder holds none
    // Simulated races save results and the autopilot switches the control type: without --data
    // they must not land in the player's own progress.
    ScratchDataFolder scratch;
    if (scratch.path().empty()) {
      std::fprintf(stderr, "kestro: cannot make a scratch data folder; give one with --data DIR\n");
      return 1;
    }
    engine::logInfo("simulator: player data goes to the scratch folder %s (--data DIR keeps it)",
                    scratch.path().c_str());
    KestroOptions scratchOptions = options;
    scratchOptions.data = scratch.path();
    return runKestro(scratchOptions);
  }
  if (!setUpDataFolder(options)) return 1;
  if (!hasGameConfiguration(engine::FileUtils::getInstance().getWritablePath())) return 1;
  if (!isTrackReadable(options)) return 1;
  // The tour plays on fresh players of its own; everything else on the player's folder.
  if (options.replay.empty() && !options.screenshots.empty()) return runScreenshotTour(options);
  DataFolderLock lock;
  if (!lockDataFolder(lock)) {
    // A player who started the game from a menu sees no terminal: the window tells, then quits.
    if (options.headless || !options.screenshot.empty() || !options.replay.empty()) return 1;
    HeldFolderNotice notice;
    KestroOptions shown = options;
    shown.frames = HeldFolderNotice::framesShown();
    runWithSdl(notice, shown);
    return 1;
  }
  if (options.headless) return runSimulator(options);
  if (!options.replay.empty()) return runReplay(options);
  if (!options.raceAgainst.empty()) return runRaceAgainst(options);
  KestroApplication game;
  return runWithSdl(game, options, [&options](engine::sdl::SdlDriver&) {
    DesktopKeysHint::attachToRunningScene();
    if (KestroGameManager* manager = KestroGameManager::getInstance())
      manager->setPlayerTrackChecker(&TrackWatcher::problemsOf);
    // The watcher starts the track's race itself, and shows what is wrong with it instead.
    if (options.watch) {
      TrackWatcher::attachToRunningScene(options.track);
      return;
    }
    if (options.world.empty() && !options.truck && options.track.empty()) return;
    if (KestroGameManager* manager = KestroGameManager::getInstance()) loadRequestedWorld(*manager, options);
  });
}
