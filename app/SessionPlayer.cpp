/*
 * Works the game's menu buttons, gas pad and accelerometer through the headless driver, and keeps
 * a record of each race. A role is turned into a list of screens and button names, and the first
 * one shown inside the window gives the point to tap. Around each frame, driveBeforeFrame moves
 * the autopilot's finger and tilt, then observeFrame copies the race state into current_. A change
 * in the world load count closes the open record and, in a race mode, starts a new one; finish
 * closes the last. Both frame methods compare against seenLoads_, which only observeFrame
 * advances.
 */
#include "app/SessionPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "backends/headless/HeadlessDriver.h"
#include "data/TextUtility.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuGarage.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// Touch ids: the autopilot's finger on the gas, and the taps (one at a time).
constexpr int kGasFinger = 100;
constexpr int kTapFinger = 200;

// The accelerometer x reading that asks the truck for the tilt it needs to keep the chassis
// level in the air and along the ground, as a careful player would.
double balancingTiltReading(VehicleTruckPhysics* truck, KestroUserInput* input) {
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  // With no truck or no body the reading is 0, which asks for no tilt.
  if (!chassis) return 0;
  // The angle adds up over whole turns, so the remainder below brings it into -pi to pi. After a
  // full flip the truck is then levelled the short way instead of being turned back. The spin term
  // damps the correction.
  const double angle = cpBodyGetAngle(chassis);
  const double spin = cpBodyGetAngularVelocity(chassis);
  // Angles are counter-clockwise; a positive tilt value turns the truck counter-clockwise too.
  double wanted = -(1.6 * std::remainder(angle, 2 * M_PI) + 0.35 * spin);
  wanted = std::fmax(-1.0, std::fmin(1.0, wanted));
  // The input layer reads the tilt as -x times its strength.
  const float strength = input->getBalanceSensitivity() * 0.7f + 0.3f;
  // Dividing by the strength cancels the input layer's scaling. At angle 0.25 and spin 0, wanted
  // is -0.4; a sensitivity of 1 gives strength 1 and reading 0.4, a sensitivity of 0 gives
  // strength 0.3 and reading about 1.33.
  return -wanted / strength;
}

// Shown when it and every node above it are visible, up to the running scene.
bool isShown(const engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
    if (node == engine::Director::getInstance().getRunningScene()) return true;
  }
  // Reached for a null node, or when the topmost parent is not the running scene, so buttons of a
  // screen that is not attached don't count.
  return false;
}

// A button name paired with the screen it belongs to. Names such as "play" and "menu" occur on
// several screens, so the name alone would not tell them apart.
struct Candidate {
  const engine::Dictionary* registry;
  std::string name;
};

// The buttons that may play a role, in the order they are looked for.
std::vector<Candidate> candidatesFor(KestroGameManager& manager, KestroUserInput* input, const std::string& role) {
  KestroMenu* menu = input->getKestroMenu();
  // A screen that does not exist gives a null registry, so the lists below can name every screen
  // without checking each one.
  const auto buttonsOf = [](auto* screen) -> const engine::Dictionary* {
    return screen ? screen->getButtons() : nullptr;
  };
  const engine::Dictionary* start = buttonsOf(menu->getStartScene());
  const engine::Dictionary* garage = buttonsOf(menu->getGarageMenu());
  const engine::Dictionary* location = buttonsOf(menu->getSelectLocationMenu());
  const engine::Dictionary* level = buttonsOf(menu->getSelectLevelMenu());
  const engine::Dictionary* results = buttonsOf(menu->getFinishLineMenu());
  const engine::Dictionary* pause = buttonsOf(menu->getRacingPauseMenu());
  const engine::Dictionary* options = buttonsOf(input->getOptionsNode());

  // Reads the number of roles such as "level 3". The whole rest of the role must be a number from
  // 0 to 99, so "level", "level x" and "level 3x" all give nothing and end up as unknown roles.
  const auto numbered = [&role](const char* word) -> std::optional<int> {
    const std::string prefix = std::string(word) + " ";
    if (role.rfind(prefix, 0) != 0) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(role.c_str() + prefix.size(), &end, 10);
    if (end == role.c_str() + prefix.size() || *end != '\0' || n < 0 || n > 99) return std::nullopt;
    return static_cast<int>(n);
  };
  if (role == "play") return {{start, "play"}, {garage, "selectLocation"}};
  if (role == "garage") return {{start, "garage"}, {results, "garage"}, {pause, "garage"}};
  if (role == "options") return {{start, "configure"}, {results, "configure"}, {pause, "configure"}};
  if (role == "home") return {{level, "back"}, {location, "menu"}, {garage, "menu"}};
  // The order matters when several screens are visible at once: the exit of the options is tried
  // before the buttons of the screens.
  if (role == "back") return {{options, "exit"}, {level, "back"}, {location, "menu"}, {garage, "menu"}};
  if (role == "menu") return {{results, "menu"}, {pause, "menu"}, {location, "menu"}, {garage, "menu"}};
  if (role == "retry") return {{results, "redo"}, {pause, "redo"}};
  if (role == "next") return {{results, "play"}};
  if (role == "pause") return {{pause, "pause"}};
  if (role == "resume") return {{pause, "play"}};
  if (role == "yes") return {{pause, "leaveYes"}};
  if (role == "no") return {{pause, "leaveNo"}};
  // The button's name carries the number of the selected truck, so this is the same button that
  // "truck N" finds for that truck.
  if (role == "buy") return {{garage, "v" + std::to_string(manager.getSelectedTruckNumber())}};
  // Locations and levels count from 0 in roles but from 1 in button names: "location 0" is "m1"
  // and "level 9" is "10". Truck numbers are used as they are.
  if (auto n = numbered("location")) return {{location, "m" + std::to_string(*n + 1)}};
  if (auto n = numbered("level")) return {{level, std::to_string(*n + 1)}};
  if (auto n = numbered("truck")) return {{garage, "v" + std::to_string(*n)}};
  return {};
}

std::string jsonNumberOrNull(const std::optional<double>& value) {
  return value ? TextUtility::stringWithFormat("%.3f", *value) : std::string("null");
}

}  // namespace

SessionPlayer::SessionPlayer(engine::HeadlessDriver& driver, engine::Application& app, KestroGameManager& manager)
    : driver_(driver), app_(app), manager_(manager), input_(manager.getKestroUserInput()) {}

std::optional<engine::Vec2> SessionPlayer::findButton(const std::string& role, std::string& problem) const {
  const std::vector<Candidate> candidates = candidatesFor(manager_, input_, role);
  // An empty list means the role itself is unknown, which is reported differently from a known
  // role with no button on screen.
  if (candidates.empty()) {
    problem = "'" + role + "' is no button role";
    return std::nullopt;
  }
  const engine::Size win = engine::Director::getInstance().getWinSize();
  for (const Candidate& c : candidates) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(c.name, c.registry);
    if (!button || !isShown(button)) continue;
    const engine::Size size = button->getContentSize();
    const engine::Vec2 centre = button->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    // A visible button can still lie outside the window, for example on a page that is scrolled
    // away, where a tap could not reach it. The next candidate is tried then.
    if (centre.x < 0 || centre.y < 0 || centre.x > win.width || centre.y > win.height) continue;
    return centre;
  }
  problem = "no '" + role + "' button on screen";
  return std::nullopt;
}

// findButton asks only whether a button can be seen. This also asks whether the first shown
// candidate is enabled and takes touches, so a caller can wait for it before tapping.
bool SessionPlayer::isButtonReady(const std::string& role) const {
  std::string problem;
  if (!findButton(role, problem)) return false;
  for (const Candidate& c : candidatesFor(manager_, input_, role)) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(c.name, c.registry);
    if (button && isShown(button)) return button->isEnabled() && button->getTouchEnabled();
  }
  return false;
}

bool SessionPlayer::tap(const std::string& role, std::string& problem) {
  const std::optional<engine::Vec2> centre = findButton(role, problem);
  if (!centre) return false;
  tapAt(*centre);
  return true;
}

// The finger goes down and up at the same point within one call. Its id differs from the gas
// finger's, so a tap can be made while the gas is held.
void SessionPlayer::tapAt(engine::Vec2 point) {
  driver_.touchBegan(kTapFinger, point);
  driver_.touchEnded(kTapFinger, point);
}

void SessionPlayer::background() {
  if (inBackground_) return;
  // The gas finger is lifted while the application is still in the foreground. It is not put back
  // by foreground(); the autopilot presses again in a later driveBeforeFrame if the race goes on.
  releaseGas();
  app_.applicationDidEnterBackground();
  inBackground_ = true;
}

void SessionPlayer::foreground() {
  if (!inBackground_) return;
  app_.applicationWillEnterForeground();
  inBackground_ = false;
}

void SessionPlayer::releaseGas() {
  if (gasHeld_) driver_.touchCancelled(kGasFinger);
  gasHeld_ = false;
}

void SessionPlayer::driveBeforeFrame() {
  if (!autopilot_) return;
  if (manager_.getWorldLoadCount() != seenLoads_) releaseGas();  // a new world: the finger starts again
  const KestroRaceState& race = manager_.getRaceState();
  const bool over = race.isRaceComplete || race.isVehicleCrashed || race.isFoundBankOnCashBonusLevel;
  if (!isRaceMode(manager_.getGameMode()) || over || manager_.getIsGamePaused()) {
    releaseGas();
    return;
  }
  // The pads come alive at the green light; keep a finger on the gas from then on.
  const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
  if (gas && !gasHeld_) {
    driver_.touchBegan(kGasFinger, *gas);
    // The finger counts as held only if the input state shows gas after the touch. Otherwise it is
    // cancelled at once and the next frame tries again, so no stray finger stays down.
    gasHeld_ = input_->getInputState().gas;
    if (!gasHeld_) driver_.touchCancelled(kGasFinger);
  }
  // A fixed tilt wins over balancing, and a fixed 0 counts as a reading too, since the test is
  // whether a value is set.
  if (fixedTilt_ || balances_)
    driver_.accelerate(fixedTilt_ ? *fixedTilt_ : balancingTiltReading(manager_.getPlayersCharacter(), input_), 0, -1);
}

void SessionPlayer::observeFrame() {
  // The load count, not the world's name, marks a new race, so a retry of the same level gets its
  // own record. seenLoads_ starts at -1, so a count of 0 or more is new on the first frame.
  if (manager_.getWorldLoadCount() != seenLoads_) {
    if (open_) closeRace();
    seenLoads_ = manager_.getWorldLoadCount();
    if (isRaceMode(manager_.getGameMode())) {
      open_ = true;
      current_ = SessionRace{};
      current_.world = manager_.getCurrentWorldName();
      current_.truck = manager_.getSelectedTruckNumber();
      current_.cashBonus = manager_.getGameMode() == GameModeCashBonusRace;
      current_.bankBefore = manager_.getKestroPlayerStats()->getVirtualCurrencyBalance();
      KestroPlayerStats* stats = manager_.getKestroPlayerStats();
      // Infinity stands for no stored best, so any finish time compares as faster.
      current_.bestBefore = stats->hasBestTimeForWorldNamed(current_.world)
                                ? stats->getScoreForWorldNamed(current_.world)
                                : std::numeric_limits<double>::infinity();
    }
  }
  if (!open_) return;
  const KestroRaceState& race = manager_.getRaceState();
  KestroMenu* menu = input_->getKestroMenu();
  // Taken before the flag is overwritten, so the flips are still updated in the frame where the
  // finish is first seen and stay fixed afterwards.
  const bool wasFinished = current_.finished;
  current_.state = race;
  current_.finished = current_.cashBonus ? race.isFoundBankOnCashBonusLevel : race.isRaceComplete;
  current_.crashed = race.isVehicleCrashed;
  // Both panel flags stay true once set, even after the panel has gone again.
  current_.resultsShown = current_.resultsShown || menu->getIsFinishLineStatsShown();
  current_.crashPanelShown = current_.crashPanelShown || menu->getIsCrashPanelShown();
  current_.cashEarned = race.lastRaceCashEarned;
  current_.levelCashBonus = race.levelCashBonusAmount;
  KestroRaceTimer* timer = input_->getHudFeedback()->getRaceTimer();
  // The time the player saw: the finish, the stopped clock of a crash or a found bank, or the clock.
  // A finish counts in whole milliseconds, as it is stored and posted.
  if (current_.finished && !current_.cashBonus)
    current_.raceTime = RaceRules::wholeMilliseconds(race.playerTrackTime) * 0.001;
  else if (current_.finished || current_.crashed)
    current_.raceTime = timer->getVehicleTrackTime();
  else
    current_.raceTime = timer->getRaceDuration();
  // The flips that were paid for: those up to the finish.
  VehicleTruckPhysics* truck = manager_.getPlayersCharacter();
  if (truck && !wasFinished)
    current_.flips =
        static_cast<long long>(truck->getFrontFlipCountCurrentTrack() + truck->getBackFlipCountCurrentTrack());
  // Counts frames in a row and falls back to 0 once the results show: a finish first seen in frame
  // 100 with results in frame 103 gives 1, 2, 3, 0. The crash counter works alike, but leaves out
  // a crash in a finished race.
  current_.framesFinishedWithoutResults =
      current_.finished && !menu->getIsFinishLineStatsShown() ? current_.framesFinishedWithoutResults + 1 : 0;
  current_.framesCrashedWithoutPanel = current_.crashed && !current_.finished && !menu->getIsCrashPanelShown()
                                           ? current_.framesCrashedWithoutPanel + 1
                                           : 0;
}

// Usually runs when the next world is already loaded, so the stored best and the ghost are looked
// up by the record's own world name, not by the manager's current one.
void SessionPlayer::closeRace() {
  open_ = false;
  KestroPlayerStats* stats = manager_.getKestroPlayerStats();
  current_.bankAfter = stats->getVirtualCurrencyBalance();
  const double best = stats->getScoreForWorldNamed(current_.world);
  // Without a stored best the field stays empty, and racesJson writes null instead of a number.
  current_.bestTime = stats->hasBestTimeForWorldNamed(current_.world) ? std::optional<double>(best) : std::nullopt;
  if (!current_.cashBonus) {
    engine::RefPtr<VehicleGhostData> ghost = VehicleGhostData::create();
    // ghostTime stays empty when no ghost can be loaded under the world's name and format number.
    // Cash bonus races skip this lookup.
    if (ghost->loadVehicleData(current_.world + "-" + std::to_string(VehicleGhostData::kFormatNumber)))
      current_.ghostTime = ghost->getFinishTime();
  }
  races_.push_back(std::move(current_));
  current_ = SessionRace{};
}

// A race is otherwise closed only by the next world load, so without this call the last one would
// be absent from getRaces and racesJson. A second call does nothing.
void SessionPlayer::finish() {
  if (open_) closeRace();
}

// The races are copied out and stay in races_ for the summary. With three closed and one reported,
// this returns the last two and sets reported_ to 3.
std::vector<SessionRace> SessionPlayer::takeClosedRaces() {
  std::vector<SessionRace> closed(races_.begin() + static_cast<std::ptrdiff_t>(reported_), races_.end());
  reported_ = races_.size();
  return closed;
}

std::string SessionPlayer::racesJson() const {
  std::string json = "[";
  for (const SessionRace& r : races_) {
    // The text is longer than "[" once a race has been written, so a comma goes before each race
    // but the first.
    if (json.size() > 1) json += ",";
    json += TextUtility::stringWithFormat(
        "{\"world\":\"%s\",\"truck\":%d,\"finished\":%s,\"crashed\":%s,\"raceTime\":%.3f,\"cashEarned\":%lld,"
        "\"resultsShown\":%s,\"crashPanelShown\":%s,\"bestTime\":%s,\"ghostTime\":%s}",
        r.world.c_str(), r.truck, r.finished ? "true" : "false", r.crashed ? "true" : "false", r.raceTime, r.cashEarned,
        r.resultsShown ? "true" : "false", r.crashPanelShown ? "true" : "false", jsonNumberOrNull(r.bestTime).c_str(),
        jsonNumberOrNull(r.ghostTime).c_str());
  }
  return json + "]";
}
