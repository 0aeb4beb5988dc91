/*
 * Plays through a fixed sequence of game screens with made-up touches in hidden windows, saving a
 * picture of each and a joint layout.json. Each size gets its own driver, game and empty player
 * folder. Walk::run leads from screen to screen, and picture() saves the image and collects the
 * layout after the same frame. Afterwards the director, the caches and the writable path are reset
 * for the next size. A missing button or an unsaved picture doesn't stop the walk but makes the
 * exit code 1.
 */
#include "app/ScreenshotTour.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/DesktopKeysHint.h"
#include "app/KestroOptions.h"
#include "app/ScreenLayout.h"
#include "app/StartupChecks.h"
#include "app/TrackWatcher.h"
#include "backends/sdl/SdlDriver.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Event.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "interfaces/OnlineBoard.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuGarage.h"
#include "menus/MenuLeaderboard.h"
#include "menus/MenuMyTracks.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsKeysPage.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"
#include "tools/kestro-track/CheckCommand.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/PlayerTrack.h"

namespace {

std::string sizeName(const ScreenshotTourSize& size) {
  char text[48];
  std::snprintf(text, sizeof text, "%dx%d@%g", static_cast<int>(size.window.width),
                static_cast<int>(size.window.height), size.scale);
  return text;
}

// The leaderboard page as a full board fills it: ten lines and the player's own, answered on the
// frame after the page asks, as a board on this machine would.
class TourBoard final : public OnlineBoard {
public:
  std::string getPlayerName() const override { return "Driver0042"; }
  // Answers nothing yet: the filled page waits with its callback until deliver(), so the page can
  // be seen loading in between.
  void fetchTrack(const std::string& world, PageAnswer done) override {
    OnlineBoardPage page;
    page.world = world;
    page.reached = true;
    const char* names[] = {"Skyler", "mud.bath",    "Driver7781", "Rocco_99",  "Lina",
                           "Tex",    "QuarterPipe", "Big-Wheel",  "Ana.Rally", "Driver0042"};
    // The squared term makes the gaps uneven while the values keep rising with the place: the
    // first line gets 38.417, the tenth 38.417 + 6.579 + 1.053 = 46.049. The tenth name is the one
    // getPlayerName() returns, so that line serves as the player's own too.
    for (int i = 0; i < 10; ++i)
      page.top.push_back({i + 1, names[i], 1 + i % 4, 38.417 + 0.731 * i + 0.013 * i * i, 100 + i,
                          "2027-01-0" + std::to_string(1 + i % 4)});
    page.own = page.top.back();
    waiting.emplace_back(std::move(page), std::move(done));
  }
  void fetchRun(int64_t, RunAnswer done) override { done(std::nullopt); }
  void deliver() {
    // The list is emptied before the first callback runs, so a callback that asks for another
    // track adds to a new list and not to the one being walked.
    for (auto& [page, done] : std::exchange(waiting, {})) done(page);
  }

private:
  std::vector<std::pair<OnlineBoardPage, PageAnswer>> waiting;
};

// One walk at one size: a player's fingers on the real buttons, with a few shortcuts where a
// player would need minutes (a whole race, a locked location).
class Walk {
public:
  Walk(engine::sdl::SdlDriver& driver, KestroGameManager& manager, std::filesystem::path folder,
       const ScreenshotTourSize& size)
      : driver_(driver), manager_(manager), folder_(std::move(folder)), size_(size) {}

  // Puts two scripts into the player's tracks folder and gives the sound one a score and a star,
  // as if it had been raced.
  void writePlayerTracks() {
    const std::filesystem::path folder = manager_.getPlayerTracksFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder / "Starter.txt") << starterTrackScript("Starter");
    std::string broken = starterTrackScript("Broken");
    // The replacement has the same five characters' length, so one word is wrong and the rest of
    // the script stays in place. The starter script must contain the searched text: replace()
    // throws when find() comes back empty-handed.
    broken.replace(broken.find("group name=hill"), 5, "grop ");
    std::ofstream(folder / "Broken.txt") << broken;
    // Loaded only for its world name, the key under which the score and the star are stored.
    const PlayerTrack starter = PlayerTrack::load((folder / "Starter.txt").string(), manager_.getGameConfigData());
    manager_.getKestroPlayerStats()->updateScore(15320, starter.getWorldName(), false);
    manager_.getKestroPlayerStats()->updateStarCountforWorldNamed(1, starter.getWorldName());
  }

  // Each tap needs the screen the earlier ones led to, so steps can't be reordered freely. Menus
  // are fetched again before use and may be null; a null ends up in tap(), which notes the failure
  // and lets the walk continue.
  bool run(std::vector<ScreenLayout>& layouts) {
    layouts_ = &layouts;
    KestroMenu* menu = input()->getKestroMenu();
    settle(1.0);
    shoot("start");
    tap(button(menu->getStartScene() ? menu->getStartScene()->getButtons() : nullptr, "play"));
    settle(0.8);
    shoot("locations");

    // A player who has raced through the first two locations.
    KestroPlayerStats* player = manager_.getKestroPlayerStats();
    for (int location = 0; location <= 1; ++location)
      for (int level = 0; level <= 6; ++level) {
        // Seven levels in each of two locations get times from 40000 to 46000 and stars running 1,
        // 2, 3, 1, 2, 3, 1. The world name joins both numbers, as in "1_6".
        player->submitRaceTimeFixedDecimal(40000 + 1000 * level, location, level);
        player->updateStarCountforWorldNamed(1 + level % 3, std::to_string(location) + "_" + std::to_string(level));
      }
    // The screen is loaded anew once the results are in, since they were stored while it was
    // already up.
    manager_.loadNewWorld("selectLocation");
    settle(0.5);
    for (int location = 0; location < 3; ++location) {
      MenuSelectLocation* locations = menu->getSelectLocationMenu();
      // Locations count from 0 but their buttons from 1, so location 0 is opened by "m1". The back
      // button at the end of each round returns to the screen the next round needs.
      tap(button(locations ? locations->getButtons() : nullptr, "m" + std::to_string(location + 1)));
      settle(1.2);
      shoot("levels-" + std::to_string(location));
      MenuSelectLevel* levels = menu->getSelectLevelMenu();
      tap(button(levels ? levels->getButtons() : nullptr, "back"));
      settle(0.6);
    }

    // The player's own tracks: one to race (raced once) and one with a typo.
    writePlayerTracks();
    MenuSelectLocation* locations = menu->getSelectLocationMenu();
    tap(button(locations ? locations->getButtons() : nullptr, "tracks"));
    settle(1.0);
    shoot("my-tracks");
    MenuMyTracks* tracks = menu->getMyTracksMenu();
    tap(button(tracks ? tracks->getButtons() : nullptr, "back"));
    settle(0.6);

    manager_.loadNewWorld("menu");
    settle(0.6);
    tap(button(menu->getStartScene() ? menu->getStartScene()->getButtons() : nullptr, "garage"));
    settle(1.0);
    shoot("garage-affordable");
    tap(button(menu->getGarageMenu() ? menu->getGarageMenu()->getButtons() : nullptr, "v8"));
    settle(0.8);
    shoot("garage-locked");
    tap(button(menu->getGarageMenu() ? menu->getGarageMenu()->getButtons() : nullptr, "menu"));
    settle(0.8);
    tap(button(menu->getStartScene() ? menu->getStartScene()->getButtons() : nullptr, "configure"));
    settle(0.8);
    shoot("options-menu");
    tap(button(input()->getOptionsNode() ? input()->getOptionsNode()->getButtons() : nullptr, "keys"));
    settle(0.3);
    if (OptionsKeysPage* keys = input()->getOptionsNode() ? input()->getOptionsNode()->getKeysPage() : nullptr)
      tap(button(keys->getButtons(), OptionsKeysPage::buttonName(engine::KeyAction::Brake, 1)));  // waiting
    settle(0.3);
    shoot("options-keys");
    if (OptionsKeysPage* keys = input()->getOptionsNode() ? input()->getOptionsNode()->getKeysPage() : nullptr)
      tap(button(keys->getButtons(), "exit"));
    tap(button(input()->getOptionsNode() ? input()->getOptionsNode()->getButtons() : nullptr, "exit"));
    settle(0.5);
    // Without a games service (as here) the two buttons show the player's own records.
    for (const auto& [name, screen] :
         {std::pair{"leaderBoards", "records"}, std::pair{"achievements", "achievements"}}) {
      MenuStartScene* start = menu->getStartScene();
      tap(button(start ? start->getButtons() : nullptr, name));
      settle(0.3);
      shoot(screen);
      MenuLocalRecords* records = start ? start->getLocalRecords() : nullptr;
      tap(button(records ? records->getButtons() : nullptr, "exit"));
      settle(0.3);
    }
    // With a board: its list for the track, loading first.
    TourBoard board;
    // The manager is given a pointer to a local object, so it is set back to null once the page
    // has been closed, before the board goes out of scope.
    manager_.setOnlineBoard(&board);
    tap(button(menu->getStartScene() ? menu->getStartScene()->getButtons() : nullptr, "leaderBoards"));
    settle(0.3);
    // The page must have asked before this call, or there is nothing waiting to be answered; the
    // settle above gives it the frames for that.
    board.deliver();
    settle(0.1);
    shoot("leaderboard");
    MenuLeaderboard* leaderboard = menu->getStartScene() ? menu->getStartScene()->getLeaderboard() : nullptr;
    tap(button(leaderboard ? leaderboard->getButtons() : nullptr, "exit"));
    manager_.setOnlineBoard(nullptr);
    settle(0.3);

    startRace(3);
    settle(0.5);
    shoot("race-start");
    settle(1.4);  // the start lights turn green
    holdGas(2.5);
    // Taken with the gas still held, as holdGas() leaves the finger down.
    shoot("race-mid");
    releaseGas();
    tap(pauseButton("pause"));
    settle(0.5);
    shoot("pause");
    tap(pauseButton("configure"));
    settle(0.8);
    shoot("options-pause");
    tap(pauseButton("menu"));
    settle(0.3);
    shoot("pause-leave");
    // Answers the question about leaving with no; the next tap resumes the race, which has to be
    // running for the finish below.
    tap(pauseButton("leaveNo"));
    tap(pauseButton("play"));
    settle(0.3);
    crossTheFinish();
    settle(1.2);
    shoot("results");

    startRace(3);
    settle(2.2);
    if (VehicleTruckPhysics* truck = manager_.getPlayersCharacter()) truck->setVehicleHealthToPercent(0);
    settle(1.0);
    shoot("crash");

    startRace(7);
    settle(0.5);
    shoot("cash-start");
    holdGas(1.0);
    shoot("cash-mid");
    // On to the hidden bank; where a track hides it further than the walk drives, what picking
    // it up does.
    for (int frame = 0; frame < 300 && !manager_.getIsFoundBankOnCashBonusLevel(); ++frame) step();
    releaseGas();
    // Without a bank found, the results screen would not come up for the last picture.
    if (!manager_.getIsFoundBankOnCashBonusLevel()) manager_.onBankFound();
    settle(1.0);
    shoot("cash-results");
    return ok_;
  }

private:
  KestroUserInput* input() { return manager_.getKestroUserInput(); }
  // A missing registry gives null like a missing name, so callers needn't check whether the menu
  // exists.
  static SoundMenuItem* button(const engine::Dictionary* registry, const std::string& name) {
    return registry ? SoundMenuItem::getSoundMenuItemByName(name, registry) : nullptr;
  }
  SoundMenuItem* pauseButton(const std::string& name) {
    MenuRacingPause* pause = input()->getKestroMenu()->getRacingPauseMenu();
    return button(pause ? pause->getButtons() : nullptr, name);
  }

  void step() { driver_.step(); }
  void settle(double seconds) {
    // Time is counted in steps, which works because the driver runs with a fixed step. Rounding up
    // means at least the asked time passes: at an interval of 1/60, 0.51 seconds is 30.6 and
    // becomes 31 steps.
    const double dt = engine::Director::getInstance().getAnimationInterval();
    for (int n = static_cast<int>(std::ceil(seconds / dt)); n > 0; --n) step();
  }
  void touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Touch finger(finger_, at);
    engine::EventTouch event(phase, &finger);
    engine::Director::getInstance().getEventDispatcher().dispatchTouchEvent(&event);
  }
  // Presses and releases at the item's centre with a new finger. The step in between gives the
  // game a frame with the finger down.
  void tap(SoundMenuItem* item) {
    if (!item) {
      engine::logError("screenshots: a button of the walk is missing at %s", sizeName(size_).c_str());
      ok_ = false;
      return;
    }
    const engine::Size content = item->getContentSize();
    // The centre is taken in the item's own space and then converted, so it is right however its
    // parents are moved or scaled.
    const engine::Vec2 at = item->convertToWorldSpace({content.width * 0.5f, content.height * 0.5f});
    ++finger_;
    touch(engine::TouchPhase::Began, at);
    step();
    touch(engine::TouchPhase::Ended, at);
    step();
  }
  // Leaves the finger on the pad when it returns. releaseGas() ends the touch with the current
  // finger_, so it must come before the next tap(), which moves on to a new number.
  void holdGas(double seconds) {
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    if (!gas) return;
    gasAt_ = *gas;
    ++finger_;
    touch(engine::TouchPhase::Began, gasAt_);
    settle(seconds);
  }
  void releaseGas() { touch(engine::TouchPhase::Ended, gasAt_); }
  // The terrain and level numbers have to agree with the world name: level 3 is loaded as "0_3".
  void startRace(int level) {
    manager_.setTerrainNumber(0);
    manager_.setLevelNumber(level);
    manager_.loadNewWorld("0_" + std::to_string(level));
  }
  // The whole race in one step: the truck is lifted just past the finish line.
  void crossTheFinish() {
    VehicleTruckPhysics* truck = manager_.getPlayersCharacter();
    if (!truck || !truck->getVehicleBody()) return;
    const cpVect finish = manager_.getKestroPhysics()->getVehicleFinishPoint();
    const cpVect chassis = cpBodyGetPosition(truck->getVehicleBody());
    // One shift, worked out from the chassis before anything moves, is used for all three bodies,
    // so the wheels keep their places under it. With the finish at (1000, 200) and the chassis at
    // (150, 120) it is (890, 160), and a wheel at (120, 90) lands at (1010, 250).
    const cpVect by = cpv(finish.x + 40 - chassis.x, finish.y + 80 - chassis.y);
    for (cpBody* body : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
      if (!body) continue;
      cpBodySetPosition(body, cpvadd(cpBodyGetPosition(body), by));
      // Takes away the speed from the drive so far, so the truck doesn't shoot on from its new
      // place.
      cpBodySetVelocity(body, cpvzero);
    }
  }
  // Sizes without a resize target get one picture. With one, the window is put back afterwards, so
  // the following taps meet the layout at the walk's own size.
  void shoot(const std::string& name) {
    picture(name, name + ".png");
    if (size_.resizeTo.width <= 0) return;
    // The screen as it is, in whatever state, laid out again for another window, then back.
    resizeWindow(size_.resizeTo);
    picture(name, name + "-resized.png");
    resizeWindow(size_.window);
  }
  void picture(const std::string& name, const std::string& fileName) {
    // The capture has to be asked for before the step that draws the frame. The layout is
    // collected after that step with no other in between, so it describes what the picture shows.
    driver_.captureNextFrame();
    step();
    const std::filesystem::path file = folder_ / fileName;
    if (!driver_.writeScreenshot(file.string())) ok_ = false;
    // Added even when the picture couldn't be written. A resized picture's layout carries the same
    // name as the first one.
    layouts_->push_back(collectScreenLayout(manager_, name));
    std::printf("screenshots: %s %s\n", sizeName(size_).c_str(), fileName.c_str());
    // Progress shows at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  void resizeWindow(engine::Size points) {
    // The window is set in pixels: 800 points at scale 1.5 are 1200. The step after it lets the
    // game take in the new size.
    SDL_SetWindowSize(driver_.getWindow().getWindow(), static_cast<int>(std::lround(points.width * size_.scale)),
                      static_cast<int>(std::lround(points.height * size_.scale)));
    step();
  }

  engine::sdl::SdlDriver& driver_;
  KestroGameManager& manager_;
  std::filesystem::path folder_;
  ScreenshotTourSize size_;
  std::vector<ScreenLayout>* layouts_ = nullptr;
  // Raised before each new touch, so no two presses of a walk share a number.
  int finger_ = 100;
  engine::Vec2 gasAt_;
  bool ok_ = true;
};

// Pictures of one content scale must not serve the other.
void dropCachedPictures() {
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::BMFontConfiguration::purgeCachedData();
}

bool walkAtSize(const KestroOptions& options, const ScreenshotTourSize& size, const std::filesystem::path& dir,
                std::vector<ScreenLayout>& layouts) {
  const std::filesystem::path folder = dir / sizeName(size);
  const std::filesystem::path data = dir / (".player-" + sizeName(size));
  std::error_code error;
  // Clears what an interrupted walk may have left, so the player starts with nothing. Errors of
  // these three calls aren't read here; the check below finds a folder that can't be used.
  std::filesystem::remove_all(data, error);
  std::filesystem::create_directories(folder, error);
  std::filesystem::create_directories(data, error);
  for (const std::filesystem::path& made : {folder, data}) {
    if (const std::string problem = checkWritableFolder(made.string(), "a screenshot folder"); !problem.empty()) {
      std::fprintf(stderr, "kestro: %s\n", problem.c_str());
      return false;
    }
  }
  engine::FileUtils& files = engine::FileUtils::getInstance();
  // Kept so that the path can be put back once this size is done.
  const std::string writable = files.getWritablePath();
  files.setWritablePath(data.string());  // a fresh player for every size

  bool ok = false;
  {
    engine::sdl::SdlDriver::Options sdl;
    sdl.window.points = size.window;
    sdl.window.scale = size.scale;
    sdl.window.hidden = true;
    // Nothing appears on a desktop, and the window can be resized only when the walk is going to
    // do so.
    sdl.window.resizable = size.resizeTo.width > 0;
    sdl.sound = false;
    sdl.fixedStep = true;
    std::unique_ptr<engine::sdl::SdlDriver> driver = engine::sdl::SdlDriver::create(sdl);
    // Declared after the driver and therefore destroyed before it, so the game never outlives the
    // driver it runs on.
    KestroApplication game;
    if (!driver) {
      std::fprintf(stderr, "kestro: no offscreen window of %s could be opened\n", sizeName(size).c_str());
    } else if (!game.applicationDidFinishLaunching() || !KestroGameManager::getInstance()) {
      std::fprintf(stderr, "kestro: the game did not start\n");
    } else {
      // The game needs a first frame before the hint is attached, because the hint goes onto the
      // scene that is then running.
      driver->step();
      DesktopKeysHint::attachToRunningScene();  // as the desktop game has it
      KestroGameManager::getInstance()->setPlayerTrackChecker(&TrackWatcher::problemsOf);
      // The results offer their link as the desktop game's do; pressing it is not walked.
      KestroGameManager::getInstance()->setRunLinkSharer([](const std::string&) { return std::string(); });
      Walk walk(*driver, *KestroGameManager::getInstance(), folder, size);
      ok = walk.run(layouts);
    }
    // Done on the failing paths too, and while the driver and the game still exist.
    engine::Director::getInstance().reset();
  }
  dropCachedPictures();
  files.setWritablePath(writable);
  std::filesystem::remove_all(data, error);
  (void)options;
  return ok;
}

}  // namespace

// Six sizes: three windows at scale 1, then the same three at scale 2.
std::vector<ScreenshotTourSize> allScreenshotTourSizes() {
  std::vector<ScreenshotTourSize> sizes;
  for (float scale : {1.0f, 2.0f})
    for (engine::Size window : {engine::Size{800, 600}, engine::Size{1024, 768}, engine::Size{1280, 800}})
      sizes.push_back({window, scale});
  return sizes;
}

// The 23 names stand in the order in which Walk::run() shoots them. Nothing ties the two together,
// so a screen added to or taken from the walk must be changed here as well.
const std::vector<std::string>& screenshotTourScreens() {
  static const std::vector<std::string> names = {"start",         "locations",    "levels-0",          "levels-1",
                                                 "levels-2",      "my-tracks",    "garage-affordable", "garage-locked",
                                                 "options-menu",  "options-keys", "records",           "achievements",
                                                 "leaderboard",   "race-start",   "race-mid",          "pause",
                                                 "options-pause", "pause-leave",  "results",           "crash",
                                                 "cash-start",    "cash-mid",     "cash-results"};
  return names;
}

// The driver choice is put into the environment before any driver is created. The last argument of
// setenv is 0, so a value the caller has already set is kept.
int runScreenshotTour(const KestroOptions& options, const std::vector<ScreenshotTourSize>& sizes) {
  const std::filesystem::path dir = options.screenshots;
  // No display is needed: SDL's offscreen driver renders with Mesa's software GL.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (const std::string problem = checkWritableFolder(dir.string(), "the screenshot folder"); !problem.empty()) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return 1;
  }
  std::vector<ScreenLayout> layouts;
  bool ok = true;
  // The call stands left of the &&, so the remaining sizes are still walked after one has failed.
  for (const ScreenshotTourSize& size : sizes) ok = walkAtSize(options, size, dir, layouts) && ok;
  nlohmann::json screens = nlohmann::json::array();
  for (const ScreenLayout& layout : layouts) screens.push_back(screenLayoutToJson(layout));
  const std::filesystem::path file = dir / "layout.json";
  std::string error;
  // The screens of all sizes go into one file, which is written even after a failed walk; the exit
  // code then still tells of the failure.
  if (!engine::OutputFile::writeWhole(file.string(), nlohmann::json{{"screens", screens}}.dump(1) + "\n", error)) {
    std::fprintf(stderr, "kestro: %s\n", error.c_str());
    return 1;
  }
  std::printf("screenshots: %zu screens and %s written\n", layouts.size(), file.string().c_str());
  return ok ? 0 : 1;
}

// A size given on the command line replaces the whole standard set and is the one case here that
// passes on a resize target.
int runScreenshotTour(const KestroOptions& options) {
  if (options.sizeGiven) return runScreenshotTour(options, {{options.window, options.scale, options.resizeTo}});
  return runScreenshotTour(options, allScreenshotTourSizes());
}
