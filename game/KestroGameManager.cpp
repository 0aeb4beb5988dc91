/*
 * Runs the game: init() builds the layers, player data, audio, physics and input layer and loads
 * the menu world, after which update() drives one frame at a time. Each frame picks a step by game
 * mode, which steers the player's truck, and then advances the physics. leaveMode and enterMode
 * choose the handlers that clear away one mode's music and panels and set up the next. Pausing
 * stops the scheduled update, and losing the active state pauses the game and remembers whether it
 * was paused already.
 */
#include "game/KestroGameManager.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroUserInput.h"
#include "game/VehicleSpritePlace.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "menus/KestroMenu.h"
#include "physics/KestroSensorAction.h"
#include "scenery/KestroBackgroundParallax.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/KestroWorldBuilder.h"

using engine::Director;
using engine::Node;

namespace {

// Does not own the manager. init() sets it before the rest of the set-up, so code called from
// there can already reach the manager.
KestroGameManager* instance = nullptr;

}  // namespace

KestroGameManager* KestroGameManager::getInstance() { return instance; }

engine::Scene* KestroGameManager::scene() {
  engine::Scene* scene = engine::Scene::create();
  // If the manager fails to initialise, the caller still gets a scene, but an empty one.
  if (KestroGameManager* manager = create()) scene->addChild(manager);
  return scene;
}

KestroGameManager* KestroGameManager::create() {
  auto* manager = new KestroGameManager();
  return engine::autoreleaseIfInitialised(manager, manager->init());
}

KestroGameManager::KestroGameManager() { kestroPhysics.setMapPointSink(&minimapTrack); }

KestroGameManager::~KestroGameManager() {
  // The trucks and pictures leave before the world they live in.
  if (vehicles) {
    // Dropping the dictionary alone would not take the trucks off the parent nodes that also hold
    // them, so each one is removed first.
    for (const auto& [key, truck] : *vehicles)
      if (auto* node = dynamic_cast<Node*>(truck.get())) node->removeFromParentAndCleanup(true);
  }
  kestroGround.removeAllGroundSpritesFromLayer();
  vehicleStats.reset();
  backgroundParallax.reset();
  batchSpriteSheets.reset();
  vehicles.reset();
  // The listener's lambda captures this, so it must not outlive the manager.
  if (resizeListener) Director::getInstance().getEventDispatcher().removeEventListener(resizeListener.get());
  // A newer manager may already have taken the place; its pointer is then left alone.
  if (instance == this) instance = nullptr;
}

bool KestroGameManager::init() {
  // Cleared first so that a failed Node::init leaves no half-built manager to be found.
  instance = nullptr;
  if (!Node::init()) return false;
  // update() does nothing while this is set, which keeps frames out of the unfinished set-up.
  isLoadingWorld = true;
  didResignActive = wasPausedWhenResigned = false;
  instance = this;

  gameMode = GameModeNone;
  terrainNumber = levelNumber = 0;
  selectedTruckNumber = 1;
  currentWorldName.clear();
  isGamePaused = isCashBonusLevel = false;
  race = KestroRaceState{};
  isLoadingTruck = false;
  menuTiltValue = 1.0f;
  menuWorldCounter = 9;
  vehicleZOrder = -500;
  resetCameraState();

  kestroPlayerStats.setCashLevelTreasureHandler([this] { onBankFound(); });
  kestroPlayerStats.setBankLabelRefresh([this] {
    // The handler is installed before the input layer is made, and player data is loaded in
    // between, so a refresh may come too early.
    if (!userInput) return;
    userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->updateVirtualCurrencyLabel();
    updateVirtualCurrencyLabel();
  });
  kestroPhysics.setGameConfigData(getGameConfigData());
  kestroPhysics.setGameManagerDelegate(this);
  kestroGround.setDelegate(this);
  // Must come before the audio set-up, which reads the music and volume preferences from the
  // loaded data.
  kestroPlayerStats.loadPlayerDataForAnonymousPlayer();
  kestroAudio.setupAudio(kestroPlayerStats.getPlayerPreferenceNumberForKey("enableGameMusic").boolValue(),
                         kestroPlayerStats.getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue());

  skyboxLayer = Node::create();
  gameWorldLayer = Node::create();
  hudLayer = Node::create();
  // Both layers stay hidden until the game first leaves GameModeNone, when firstLaunchOccurred
  // shows them.
  gameWorldLayer->setVisible(false);
  hudLayer->setVisible(false);
  hudLayer->setAnchorPoint({0, 0});
  addChild(skyboxLayer, -100);
  addChild(gameWorldLayer, -50);
  addChild(hudLayer, 0);

  vehicles = engine::Dictionary::create();
  vehicleStats = VehicleStats::create();
  kestroPlayerStats.setVehicleStats(vehicleStats);
  playerVehicleKey = "mainTruck";

  const engine::Size win = Director::getInstance().getWinSize();
  gameWorldLayer->setScale(0.2f);
  gameWorldLayer->setPosition(win.width / 2, win.height / 2);

  loadNeededImages();

  userInput = KestroUserInput::create();
  // Set before setup() so that the layer's HUD and menu contexts can already find the manager
  // through it.
  userInput->delegate = this;
  userInput->setup();
  userInput->getHudFeedback()->getRaceTimer()->setCountDownReachedZeroCallback([this] { onTimeUp(); });
  hudLayer->addChild(userInput, 0);

  // The event carries the size before the change; windowResized asks the director for the new one.
  resizeListener = Director::getInstance().getEventDispatcher().addCustomEventListener(
      Director::kWindowResizedEvent,
      [this](engine::EventCustom* event) { windowResized(*static_cast<const engine::Size*>(event->getUserData())); });

  loadNewWorld("menu");
  // A damaged save was put aside and the one before it loaded: the player is told so.
  const KestroPlayerDataManager& stored = kestroPlayerStats.getPlayerDataManager();
  if (stored.getIsLoadedFromBackup()) showNotice(kLoadedFromBackupNotice);
  if (stored.getIsStartedAfterDamage()) showNotice(kStartedAfterDamageNotice);
  // The physics is allowed to step only once the menu world has been loaded.
  isPhysicsStepEnabled = true;
  gameStarted();
  return true;
}

void KestroGameManager::windowResized(engine::Size from) {
  const engine::Size to = Director::getInstance().getWinSize();
  hudReflow.apply(*hudLayer, from, to);
  // What the app put over the game (a keys hint) follows as the HUD does.
  if (engine::Scene* scene = Director::getInstance().getRunningScene(); scene && getParent() == scene)
    overlayReflow.apply(*scene, from, to, this);
  // The sky is then stretched by the new window over sceneryWindow, each axis on its own: 1440
  // wide against 960 gives 1.5. A zero size is skipped, as it would divide by zero.
  userInput->updateTouchControlsSizeAndPlacement();
  if (sceneryWindow.width > 0 && sceneryWindow.height > 0)
    skyboxLayer->setScale(to.width / sceneryWindow.width, to.height / sceneryWindow.height);
}

// Runs at the end of init() and again whenever the app becomes active, so its steps must bear
// repeating; the achievement is posted only while still locked.
void KestroGameManager::gameStarted() {
  if (!kestroPlayerStats.isAchievementUnlockedForGameObject("unlockedTruck1")) {
    kestroPlayerStats.updateAchievementForGameObjectName("unlockedTruck1");
    kestroPlayerStats.getLeaderBoardService()->postAchievementWithGameObject("unlockedTruck1", 100.0f);
  }
  Director::getInstance().startAnimation();
  // Puts back the pause state from before the app lost focus: a game the player had paused stays
  // paused, a running one resumes.
  if (didResignActive) setGamePaused(wasPausedWhenResigned);
  didResignActive = wasPausedWhenResigned = false;
  userInput->getHudFeedback()->updateVirtualCurrencyLabel();
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->updateVirtualCurrencyLabel();
}

void KestroGameManager::gameApplicationWillResignActive() {
  Director::getInstance().stopAnimation();
  savePlayerData();
  didResignActive = true;
  // Must be read before the next line, which sets isGamePaused.
  wasPausedWhenResigned = isGamePaused;
  setGamePaused(true);
}

void KestroGameManager::gameApplicationDidBecomeActive() { gameStarted(); }

void KestroGameManager::gameApplicationWillTerminate() { savePlayerData(); }

bool KestroGameManager::savePlayerData() {
  if (kestroPlayerStats.flushAllPlayerDataToFile()) return true;
  showNotice("Your progress could not be saved");
  return false;
}

// The notice is made on first use and then reused. Order 1000 puts it above the input layer, which
// sits at 0.
void KestroGameManager::showNotice(const std::string& text) {
  if (!notice) {
    notice = KestroNotice::create();
    hudLayer->addChild(notice, 1000);
  }
  notice->show(text);
}

void KestroGameManager::updateVehicleMasterSoundVolume(float volume) {
  if (VehicleTruckPhysics* truck = getPlayersCharacter()) truck->setVehicleAudioMasterVolume(volume);
}

// Both ends are included: min 3 and max 5 take the remainder by 3 and add it to 3. An empty or
// reversed range returns min, which also avoids a remainder by zero.
int KestroGameManager::getRandWithMinandMax(int min, int max) {
  if (max <= min) return min;
  return min + static_cast<int>(random.nextLong() % (static_cast<long>(max) - min + 1));
}

// A mode step may replace the truck, so the local pointer is not used after the switch. The
// physics is stepped even when there is no truck.
void KestroGameManager::update(float dt) {
  if (isLoadingWorld || isLoadingTruck) return;
  VehicleTruckPhysics* truck = getPlayersCharacter();
  switch (gameMode) {
    case GameModeMainMenu:
      updateMainMenu(dt, truck);
      break;
    case GameModeRace:
    case GameModeCashBonusRace:
      updateRace(dt, truck);
      break;
    default:
      updateGarage(dt, truck);
      break;
  }
  updatePhysics(dt);
}

// A frame of 1/60 s passes unchanged, while a 0.2 s hitch is cut to 0.05 s, so a stall slows the
// game instead of making one huge step. Frames under 0.001 s are stepped as 0.05 s too.
float KestroGameManager::clampedPhysicsStep(float dt) {
  const double frame = dt;
  // Written as "inside the range" so a frame time that is no number falls out of it too; Chipmunk
  // would abort on it.
  return (frame >= 0.001 && frame <= 0.05) ? dt : 0.05f;
}

void KestroGameManager::updatePhysics(float dt) {
  if (isPhysicsStepEnabled) kestroPhysics.physicsStep(clampedPhysicsStep(dt));
}

// Holds the truck still for display: no gas, brakes on without reverse and no tilt. It is still
// updated, so it can settle on its suspension.
void KestroGameManager::updateGarage(float dt, VehicleTruckPhysics* truck) {
  if (!truck) return;
  truck->setGasOn(false);
  truck->setBrakeOn(true);
  truck->setBrakeNoReverseOn(true);
  truck->setTiltTruckValue(0);
  truck->updateVehicle(dt);
  updateCamera(dt);
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->updateStatsBarActionsIfNeeded();
}

// Drives the truck by itself behind the menu: full gas, with the tilt chosen by how far along the
// track it is, until it reaches the end or gets stuck and another truck takes over.
void KestroGameManager::updateMainMenu(float dt, VehicleTruckPhysics* truck) {
  if (!truck) return;
  truck->setGasOn(true);
  truck->setBrakeOn(false);
  cpBody* body = truck->getVehicleBody();
  // A truck that could not be built has no chassis to steer.
  if (!body) return;
  const double x = chassisPosition(truck).x;
  float tilt;
  if (x < 4000) {
    tilt = -0.2f;
  } else if (x < 4800) {
    tilt = menuTiltValue;
  } else {
    // Chipmunk's rotation vector holds the sine of the angle in y, so the tilt flips around -30
    // degrees: a sine of -0.3 gives -0.5, a sine of -0.7 gives 0.5.
    tilt = static_cast<float>(cpBodyGetRotation(body).y) > -0.5f ? -0.5f : 0.5f;
  }
  truck->setTiltTruckValue(tilt);
  // Past 9000 the run is over. A speed under 100 counts as stuck, but only beyond 2000, since a
  // new truck starts from rest.
  if (x > 9000 || (x > 2000 && cpvlength(cpBodyGetVelocity(body)) < 100)) {
    userInput->getHudFeedback()->cheerleaderCheer();
    loadNewTruck(-1);
    // The truck and body pointers may be stale after the load, so nothing below may use them this
    // frame.
    return;
  }
  if (backgroundParallax) backgroundParallax->updateParallaxPositionWithVehiclePosition(chassisPosition(truck));
  truck->updateVehicle(dt);
  updateCamera(dt);
}

// Finding the bank ends a cash-bonus level, but the flag is ignored on other levels. The pause
// code uses this to decide whether the race timer and pause menu are involved.
bool KestroGameManager::getIsRaceInProgress() const {
  return isRaceMode(gameMode) && !race.isRaceComplete && !race.isVehicleCrashed && !race.crashHandled &&
         !(isCashBonusLevel && race.isFoundBankOnCashBonusLevel);
}

// Acts only on a change of state, so pausing twice does not stop things twice. The update, the
// node, the truck and the audio are paused in any mode; the timer and pause menu join in only
// during a live race.
void KestroGameManager::setGamePaused(bool paused) {
  if (!isGamePaused && paused) {
    unscheduleUpdate();
    isUpdateScheduled = false;
    Node::pause();
    // The truck's own timers (boosts, the explosion's late sound) freeze with the race.
    if (VehicleTruckPhysics* truck = getPlayersCharacter()) truck->pause();
    if (getIsRaceInProgress()) {
      userInput->getHudFeedback()->getRaceTimer()->setShouldUpdateRaceTimer(false);
      userInput->showPauseMenu(true);
    }
    kestroAudio.setAudioForPauseMenuState(true);
  } else if (isGamePaused && !paused) {
    Node::resume();
    if (VehicleTruckPhysics* truck = getPlayersCharacter()) truck->resume();
    scheduleUpdate();
    isUpdateScheduled = true;
    if (isRaceMode(gameMode)) {
      if (getIsRaceInProgress()) {
        userInput->showPauseMenu(false);
        userInput->getHudFeedback()->getRaceTimer()->setShouldUpdateRaceTimer(true);
      }
      // Starts music that was asked for during the pause, then clears the request so that the next
      // resume does not start it again.
      if (kestroAudio.getShouldStartMusicWhenPauseEnds()) {
        kestroAudio.playMusic();
        kestroAudio.setShouldStartMusicWhenPauseEnds(false);
      }
    }
    kestroAudio.setAudioForPauseMenuState(false);
  }
  // Set last, so code called above still sees the old value.
  isGamePaused = paused;
}

// init() starts in GameModeNone, so the first mode change comes through here as the first launch.
// The cash-bonus race shares the ordinary race's handlers on both sides.
void KestroGameManager::leaveMode(int mode) {
  switch (mode) {
    case GameModeNone:
      firstLaunchOccurred();
      break;
    case GameModeMainMenu:
      exitingMenuMode();
      break;
    case GameModeGarage:
      exitingGarageMode();
      break;
    case GameModeSelectLocation:
      exitingSelectLocationMode();
      break;
    case GameModeRace:
    case GameModeCashBonusRace:
      exitingRaceMode();
      break;
    default:
      break;
  }
}

void KestroGameManager::enterMode(int mode) {
  switch (mode) {
    case GameModeMainMenu:
      enteredMenuMode();
      break;
    case GameModeGarage:
      enteredGarageMode();
      break;
    case GameModeSelectLocation:
      enteredSelectLocationMode();
      break;
    case GameModeRace:
    case GameModeCashBonusRace:
      enteredRaceMode();
      break;
    default:
      break;
  }
}

void KestroGameManager::firstLaunchOccurred() {
  gameWorldLayer->setVisible(true);
  hudLayer->setVisible(true);
}

void KestroGameManager::exitingMenuMode() { userInput->getKestroMenu()->destroyMainMenu(); }

void KestroGameManager::enteredMenuMode() {
  kestroAudio.playMenuMusic();
  userInput->getHudFeedback()->updateVirtualCurrencyLabel();
  setRaceTimerVisible(false);
}

// Undoes enteredGarageMode: the music stops, and the stats panel is hidden and taken out of garage
// mode so the race does not inherit it.
void KestroGameManager::exitingGarageMode() {
  HUDFeedback* hud = userInput->getHudFeedback();
  kestroAudio.stopMusic();
  hud->cheerleaderHide();
  hud->getVehicleRaceStatsDisplay()->setVisible(false);
  hud->getVehicleRaceStatsDisplay()->setForGarageMode(false);
}

void KestroGameManager::enteredGarageMode() {
  HUDFeedback* hud = userInput->getHudFeedback();
  kestroAudio.playMusicLoopNumber(102);
  setRaceTimerVisible(false);
  hud->cheerleaderGarageShowCar();
  VehicleRaceStatsDisplay* stats = hud->getVehicleRaceStatsDisplay();
  stats->forceToPowerPercent(0.01f);
  stats->forceToSpeedPercent(0.01f);
  stats->forceToHealthPercent(0.01f);
  // The panel is made when the garage's truck is loaded; a picture that failed to load leaves none.
  if (VehicleSelectionStatsDisplay* selection = hud->getVehicleSelectionStatsDisplay())
    selection->updateDisplayForVehicleNumber(selectedTruckNumber);
  stats->setForGarageMode(true);
  // Shown last, after the bars have been reset and garage mode is set, so the panel does not
  // appear with race values.
  stats->setVisible(true);
}

// Stops the loop started on entry, which leaves the next mode to choose its own music.
void KestroGameManager::exitingSelectLocationMode() {
  userInput->getHudFeedback()->hideBankOnBottom();
  kestroAudio.stopMusic();
}

// Hides the timer itself, as the menu and garage handlers do, rather than relying on the mode just
// left.
void KestroGameManager::enteredSelectLocationMode() {
  setRaceTimerVisible(false);
  kestroAudio.playMusicLoopNumber(101);
}
