// The game in a web page: the page's canvas, storage and sound, and a small read-only hook the
// page (and the browser test) asks how the game is doing.
#include <emscripten.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/KestroOptions.h"
#include "app/ScreenLayout.h"
#include "app/web/WebBoard.h"
#include "backends/web/WebDriver.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RunOpponent.h"
#include "ghost/RunFile.h"
#include "ghost/RunLink.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "hud/KestroRaceTimer.h"
#include "menus/SoundMenuItem.h"
#include "run/RunVerifier.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// Where the page puts things: the packed assets, and the folder it keeps in IndexedDB.
constexpr const char* kAssetFolder = "/assets";
constexpr const char* kDataFolder = "/data";

// Lives as long as the page: main() returns while the browser goes on calling frames.
struct WebGame {
  KestroApplication app;
  std::unique_ptr<engine::web::WebDriver> driver;
  std::unique_ptr<WebBoard> board;
  int lastMode = -1;
  // What the page's link asked for, for the game once it is up: a run to race, or why not.
  std::optional<RunOpponent> linkedRun;
  std::string linkNotice;
  bool linkHandled = false;
};
WebGame* game = nullptr;

KestroGameManager* manager() { return KestroGameManager::getInstance(); }

// A run from the page's link ("#run=..."), checked before the game is made: the check is a game
// of its own, in this build's simulation, so only runs of the browser's build hold.
void checkLinkedRun(const std::string& link, std::optional<RunOpponent>& run, std::string& notice) {
  std::string bytes, problem;
  if (!RunLink::decode(link, bytes, problem)) {
    engine::logWarning("web: the page's link holds no run: %s", problem.c_str());
    notice = "This link holds no run to race";
    return;
  }
  // Told in the player's words (a desktop run, say) before the long check.
  RunFile header;
  if (RunFile::decode(bytes, header, problem)) {
    if (const std::string why = KestroGameManager::problemOfRunMadeElsewhere(header); !why.empty()) {
      engine::logWarning("web: the link's run cannot be raced: %s", why.c_str());
      notice = "This run cannot be raced: " + why;
      return;
    }
  }
  std::string ghost;
  VerifyOptions verify;
  verify.ghost = &ghost;
  const VerifyResult result = RunVerifier::verify(bytes, verify);
  if (!result.valid || ghost.empty()) {
    const std::string why = result.reason.empty() ? std::string("its race drew no ghost") : result.reason;
    engine::logWarning("web: the link's run cannot be raced: %s", why.c_str());
    notice = "This run cannot be raced: " + why;
    return;
  }
  run = RunOpponent{result.world, result.truck, static_cast<int>(std::lround(result.raceTime * 1000.0)),
                    std::move(ghost)};
}

// Once the game is up: the linked run is raced, or the player told why not; then the game's own
// links open through the page (a check needs a game of its own, so the page starts again with it).
void handleLink(KestroGameManager& m) {
  game->linkHandled = true;
  if (game->linkedRun)
    m.raceAgainstCheckedRun(std::move(*game->linkedRun));
  else if (!game->linkNotice.empty())
    m.showNotice(game->linkNotice);
  game->linkedRun.reset();
  m.setOpponentRunChecker([](const std::string& runFile) {
    const std::string hash = "run=" + RunLink::encode(runFile);
    EM_ASM({ location.hash = UTF8ToString($0); }, hash.c_str());
  });
  // The page makes the bare "kestro.html#run=..." its own address and tells the player.
  m.setRunLinkSharer([](const std::string& link) {
    EM_ASM(
        {
          if (Module.onKestroRunLink) Module.onKestroRunLink(UTF8ToString($0));
        },
        link.c_str());
    return std::string();
  });
}

// The page hears of every mode the game enters, with the frame it was first drawn in.
void afterFrame() {
  KestroGameManager* m = manager();
  if (m && !game->linkHandled) handleLink(*m);
  const int mode = m ? m->getGameMode() : -1;
  if (mode == game->lastMode) return;
  game->lastMode = mode;
  EM_ASM(
      {
        if (Module.onKestroMode) Module.onKestroMode($0, $1);
      },
      mode, static_cast<double>(game->driver->getFramesDrawn()));
}

// A race in progress waits behind the pause column (the page came back, or was turned upright).
void pauseRace() {
  KestroGameManager* m = manager();
  KestroUserInput* input = m ? m->getKestroUserInput() : nullptr;
  if (input && !input->getIsPauseMenuShown()) input->onPauseRequested();
}

const engine::Node* findButton(const engine::Node& node, const std::string& name) {
  if (!node.isVisible()) return nullptr;
  if (const auto* button = dynamic_cast<const SoundMenuItem*>(&node)) {
    if (button->getButtonName() == name && button->isEnabled()) return button;
  }
  for (const auto& child : node.getChildren()) {
    if (const engine::Node* found = findButton(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double kestro_web_frames() {
  return game && game->driver ? static_cast<double>(game->driver->getFramesDrawn()) : 0;
}

EMSCRIPTEN_KEEPALIVE double kestro_web_frame_work_ms() {
  return game && game->driver ? game->driver->getFrameWorkMs() : 0;
}

EMSCRIPTEN_KEEPALIVE int kestro_web_mode() {
  KestroGameManager* m = manager();
  return m ? m->getGameMode() : -1;
}

EMSCRIPTEN_KEEPALIVE double kestro_web_race_time() {
  KestroGameManager* m = manager();
  KestroUserInput* input = m ? m->getKestroUserInput() : nullptr;
  HUDFeedback* hud = input ? input->getHudFeedback() : nullptr;
  KestroRaceTimer* timer = hud ? hud->getRaceTimer() : nullptr;
  return timer ? timer->getRaceDuration() : 0;
}

// The chassis position in world units, x (0) or y (1).
EMSCRIPTEN_KEEPALIVE double kestro_web_truck(int axis) {
  KestroGameManager* m = manager();
  VehicleTruckPhysics* truck = m ? m->getPlayersCharacter() : nullptr;
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  if (!chassis) return 0;
  const cpVect p = cpBodyGetPosition(chassis);
  return axis == 0 ? p.x : p.y;
}

// The centre of the visible, enabled menu button named `name` in CSS pixels from the canvas's
// top left, x (0) or y (1); -1 when there is none.
EMSCRIPTEN_KEEPALIVE double kestro_web_button(const char* name, int axis) {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!game || !game->driver || !scene || !name) return -1;
  const engine::Node* button = findButton(*scene, name);
  if (!button) return -1;
  const engine::Size size = button->getContentSize();
  const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
  const engine::Size points = game->driver->getSizeInPoints();
  const engine::Size css = game->driver->getCssSize();
  return axis == 0 ? centre.x * css.width / points.width : (points.height - centre.y) * css.height / points.height;
}

// The game's view: width (0) and height (1) in points, pixels per point (2).
EMSCRIPTEN_KEEPALIVE double kestro_web_view(int which) {
  if (!game || !game->driver) return 0;
  const engine::Size points = game->driver->getSizeInPoints();
  return which == 0 ? points.width : which == 1 ? points.height : game->driver->getContentScaleFactor();
}

EMSCRIPTEN_KEEPALIVE void kestro_web_pause_race() { pauseRace(); }

EMSCRIPTEN_KEEPALIVE int kestro_web_paused() {
  KestroGameManager* m = manager();
  KestroUserInput* input = m ? m->getKestroUserInput() : nullptr;
  return input && input->getIsPauseMenuShown();
}

// What the player sees as JSON (every visible piece, its rectangle in canvas pixels from the top
// left, its drawing order), for the page's layout check. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kestro_web_layout() {
  static std::string text;
  KestroGameManager* m = manager();
  text = m ? screenLayoutToJson(collectScreenLayout(*m, "page")).dump() : "{}";
  return text.c_str();
}

// The line across the top of the game (the page's own news: the link was copied).
EMSCRIPTEN_KEEPALIVE void kestro_web_show_notice(const char* text) {
  if (KestroGameManager* m = manager(); m && text) m->showNotice(text);
}

// What the notice says now ("" when none was shown).
EMSCRIPTEN_KEEPALIVE const char* kestro_web_notice() {
  static std::string text;
  KestroGameManager* m = manager();
  text = m && m->getNotice() ? m->getNotice()->getText() : std::string();
  return text.c_str();
}

// The world of the run being raced against; "" when none.
EMSCRIPTEN_KEEPALIVE const char* kestro_web_run_opponent() {
  static std::string text;
  KestroGameManager* m = manager();
  text = m && m->getRunOpponent() ? m->getRunOpponent()->world : std::string();
  return text.c_str();
}

// Shares the kept run's link of this track as the results' button does; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int kestro_web_share_run_link() {
  KestroGameManager* m = manager();
  return m && m->shareKeptRunLink();
}

EMSCRIPTEN_KEEPALIVE int kestro_web_sound_open() { return game && game->driver && game->driver->isSoundDeviceOpen(); }

}  // extern "C"

int main(int argc, char** argv) {
  // The page passes its query string as arguments (?scale=2&no-sound: --scale 2 --no-sound).
  KestroOptions options;
  std::string error;
  if (!parseKestroOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    engine::logWarning("web: %s; the defaults are used", error.c_str());
    options = KestroOptions();
  }
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setSearchPaths({kAssetFolder});
  files.setWritablePath(kDataFolder);

  std::optional<RunOpponent> linkedRun;
  std::string linkNotice;
  if (!options.raceAgainst.empty()) checkLinkedRun(options.raceAgainst, linkedRun, linkNotice);
  game = new WebGame();
  game->linkedRun = std::move(linkedRun);
  game->linkNotice = std::move(linkNotice);
  engine::web::WebDriver::Options web;
  web.scale = options.scale;
  web.sound = options.sound;
  game->driver = engine::web::WebDriver::create(web);
  if (!game->driver) {
    EM_ASM({
      if (Module.onKestroFailed) Module.onKestroFailed("This browser offers no WebGL.");
    });
    return 1;
  }
  if (!game->app.applicationDidFinishLaunching()) {
    engine::logError("web: the application did not start");
    return 1;
  }
  if (KestroGameManager* m = manager()) game->board = WebBoard::attach(*m);
  game->driver->setAfterFrame(&afterFrame);
  game->driver->setAfterForeground(&pauseRace);
  game->driver->start();
  return 0;
}
