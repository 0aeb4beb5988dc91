#include "game/KestroGameManager.h"

#include <cmath>

#include "data/KestroGameUtility.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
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

KestroGameManager* instance = nullptr;

}  // namespace

KestroGameManager* KestroGameManager::getInstance() { return instance; }

engine::Scene* KestroGameManager::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (KestroGameManager* manager = create()) scene->addChild(manager);
  return scene;
}

KestroGameManager* KestroGameManager::create() {
  auto* manager = new KestroGameManager();
  return engine::autoreleaseIfInitialised(manager, manager->init());
}

KestroGameManager::KestroGameManager() = default;

KestroGameManager::~KestroGameManager() {
  // The trucks and pictures leave before the world they live in.
  if (vehicles) {
    for (const auto& [key, truck] : *vehicles)
      if (auto* node = dynamic_cast<Node*>(truck.get())) node->removeFromParentAndCleanup(true);
  }
  kestroGround.removeAllGroundSpritesFromLayer();
  vehicleStats.reset();
  backgroundParallax.reset();
  batchSpriteSheets.reset();
  vehicles.reset();
  if (instance == this) instance = nullptr;
}

bool KestroGameManager::init() {
  instance = nullptr;
  if (!Node::init()) return false;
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

  kestroPlayerStats.setCashLevelTreasureHandler([this] { calledOnceAfterFindingTreasureOnCashLevel(0); });
  kestroPlayerStats.setBankLabelRefresh([this] {
    if (!userInput) return;
    userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->updateVirtualCurrencyLabel();
    updateVirtualCurrencyLabel();
  });
  kestroPhysics.setGameConfigData(getGameConfigData());
  kestroPhysics.setGameManagerDelegate(this);
  kestroGround.setDelegate(this);
  kestroPlayerStats.loadPlayerDataForAnonymousPlayer();
  kestroAudio.setupAudio(kestroPlayerStats.getPlayerPreferenceNumberForKey("enableGameMusic").boolValue(),
                         kestroPlayerStats.getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue());

  skyboxLayer = Node::create();
  gameWorldLayer = Node::create();
  hudLayer = Node::create();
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
  userInput->delegate = this;
  userInput->setup();
  userInput->getHudFeedback()->getRaceTimer()->setCountDownReachedZeroCallback(
      [this] { calledOnceWhenRaceTimerCountDownReachedZero(); });
  hudLayer->addChild(userInput, 0);

  loadNewWorld("menu");
  // A damaged save was put aside and the one before it loaded: the player is told so.
  if (kestroPlayerStats.getPlayerDataManager().getIsLoadedFromBackup())
    showNotice("Your last save was damaged; the one before it was loaded");
  isPhysicsStepEnabled = true;
  gameStarted();
  return true;
}

void KestroGameManager::gameStarted() {
  if (!kestroPlayerStats.isAchievementUnlockedForGameObject("unlockedTruck1")) {
    kestroPlayerStats.updateAchievementForGameObjectName("unlockedTruck1");
    kestroPlayerStats.getLeaderBoardService()->postAchievementWithGameObject("unlockedTruck1", 100.0f);
  }
  Director::getInstance().startAnimation();
  if (didResignActive) setGamePaused(wasPausedWhenResigned);
  didResignActive = wasPausedWhenResigned = false;
  userInput->getHudFeedback()->updateVirtualCurrencyLabel();
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->updateVirtualCurrencyLabel();
}

void KestroGameManager::gameApplicationWillResignActive() {
  Director::getInstance().stopAnimation();
  savePlayerData();
  didResignActive = true;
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

int KestroGameManager::getRandWithMinandMax(int min, int max) {
  if (max <= min) return min;
  return min + static_cast<int>(random.nextLong() % (static_cast<long>(max) - min + 1));
}

void KestroGameManager::update(float dt) {
  if (isLoadingWorld || isLoadingTruck) return;
  VehicleTruckPhysics* truck = getPlayersCharacter();
  switch (gameMode) {
    case GameModeMainMenu: updateMainMenu(dt, truck); break;
    case GameModeRace:
    case GameModeCashBonusRace: updateRace(dt, truck); break;
    default: updateGarage(dt, truck); break;
  }
  updatePhysics(dt);
}

float KestroGameManager::clampedPhysicsStep(float dt) {
  const double frame = dt;
  // Written as "inside the range" so a frame time that is no number falls out of it too; Chipmunk
  // would abort on it.
  return (frame >= 0.001 && frame <= 0.05) ? dt : 0.05f;
}

void KestroGameManager::updatePhysics(float dt) {
  if (isPhysicsStepEnabled) kestroPhysics.physicsStep(clampedPhysicsStep(dt));
}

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
    tilt = static_cast<float>(cpBodyGetRotation(body).y) > -0.5f ? -0.5f : 0.5f;
  }
  truck->setTiltTruckValue(tilt);
  if (x > 9000 || (x > 2000 && cpvlength(cpBodyGetVelocity(body)) < 100)) {
    userInput->getHudFeedback()->cheerlearderCheer();
    loadNewTruck(-1);
    return;
  }
  if (backgroundParallax) backgroundParallax->updateParallaxPositionWithVehiclePosition(chassisPosition(truck));
  truck->updateVehicle(dt);
  updateCamera(dt);
}

bool KestroGameManager::getIsRaceInProgress() const {
  return isRaceMode(gameMode) && !race.isRaceComplete && !race.isVehicleCrashed && !race.crashHandled &&
         !(isCashBonusLevel && race.isFoundBankOnCashBonusLevel);
}

void KestroGameManager::setGamePaused(bool paused) {
  if (!isGamePaused && paused) {
    unscheduleUpdate();
    isUpdateScheduled = false;
    Node::pause();
    if (getIsRaceInProgress()) {
      userInput->getHudFeedback()->getRaceTimer()->setShouldUpateRaceTimer(false);
      userInput->showPauseMenu(true);
    }
    kestroAudio.setAudioForPauseMenuState(true);
  } else if (isGamePaused && !paused) {
    Node::resume();
    scheduleUpdate();
    isUpdateScheduled = true;
    if (isRaceMode(gameMode)) {
      if (getIsRaceInProgress()) {
        userInput->showPauseMenu(false);
        userInput->getHudFeedback()->getRaceTimer()->setShouldUpateRaceTimer(true);
      }
      if (kestroAudio.getShouldStartMusicWhenPauseEnds()) {
        kestroAudio.playMusic();
        kestroAudio.setShouldStartMusicWhenPauseEnds(false);
      }
    }
    kestroAudio.setAudioForPauseMenuState(false);
  }
  isGamePaused = paused;
}

void KestroGameManager::leaveMode(int mode) {
  switch (mode) {
    case GameModeNone: firstLaunchOccured(); break;
    case GameModeMainMenu: exitingMenuMode(); break;
    case GameModeGarage: exitingGarageMode(); break;
    case GameModeSelectLocation: exitingSelectLocationMode(); break;
    case GameModeRace:
    case GameModeCashBonusRace: exitingRaceMode(); break;
    default: break;
  }
}

void KestroGameManager::enterMode(int mode) {
  switch (mode) {
    case GameModeMainMenu: enteredMenuMode(); break;
    case GameModeGarage: enteredGarageMode(); break;
    case GameModeSelectLocation: enteredSelectLocationMode(); break;
    case GameModeRace:
    case GameModeCashBonusRace: enteredRaceMode(); break;
    default: break;
  }
}

void KestroGameManager::firstLaunchOccured() {
  gameWorldLayer->setVisible(true);
  hudLayer->setVisible(true);
}

void KestroGameManager::exitingMenuMode() { userInput->getKestroMenu()->destroyMainMenu(); }

void KestroGameManager::enteredMenuMode() {
  kestroAudio.playMenuMusic();
  userInput->getHudFeedback()->updateVirtualCurrencyLabel();
  setRaceTimerVisible(false);
}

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
  hud->cheerlearderGarageShowCar();
  VehicleRaceStatsDisplay* stats = hud->getVehicleRaceStatsDisplay();
  stats->forceToPowerPercent(0.01f);
  stats->forceToSpeedPercent(0.01f);
  stats->forceToHealthPercent(0.01f);
  // The panel is made when the garage's truck is loaded; a picture that failed to load leaves none.
  if (VehicleSelectionStatsDisplay* selection = hud->getVehicleSelectionStatsDisplay())
    selection->updateDisplayForVehicleNumber(selectedTruckNumber);
  stats->setForGarageMode(true);
  stats->setVisible(true);
}

void KestroGameManager::exitingSelectLocationMode() {
  userInput->getHudFeedback()->hideBankOnBottom();
  kestroAudio.stopMusic();
}

void KestroGameManager::enteredSelectLocationMode() {
  setRaceTimerVisible(false);
  kestroAudio.playMusicLoopNumber(101);
}

void KestroGameManager::loadNeededImages() {
  batchSpriteSheets = engine::Dictionary::create();
  const bool hd = Director::getInstance().getContentScaleFactor() > 1.1f;
  const char* bases[4] = {"vehicles", "ground", "hud", "hud2"};
  for (int i = 0; i < 4; ++i) {
    const std::string base = std::string(bases[i]) + (hd ? "-hd" : "");
    sheetFiles[2 * i] = base + ".png";
    sheetFiles[2 * i + 1] = base + ".plist";
  }
  struct Sheet {
    int file;
    const char* key;
    std::size_t capacity;
    Node* parent;
    int z;
  };
  const Sheet sheets[4] = {{1, "groundBatchNode", 1000, gameWorldLayer, 0},
                           {0, "vehiclesBatchNode", 1000, gameWorldLayer, 0},
                           {2, "hudBatchNode", 100, hudLayer, 1},
                           {3, "hudBatchNode2", 100, hudLayer, 1}};
  for (const Sheet& sheet : sheets) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetFiles[2 * sheet.file + 1]);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(sheetFiles[2 * sheet.file], sheet.capacity);
    if (!batch) {
      engine::logError("sprite sheet '%s' could not be loaded; its pictures will be missing",
                       sheetFiles[2 * sheet.file].c_str());
      Node* placeholder = Node::create();  // keeps the key, so lookups stay valid
      sheet.parent->addChild(placeholder, sheet.z);
      batchSpriteSheets->setObject(placeholder, sheet.key);
      continue;
    }
    sheet.parent->addChild(batch, sheet.z);
    batchSpriteSheets->setObject(batch, sheet.key);
  }
  kestroGround.setBatchNode(batchSpriteSheets->objectForKeyAs<Node>("groundBatchNode"));
  kestroPhysics.setGroundBatchNode(batchSpriteSheets->objectForKeyAs<Node>("groundBatchNode"));
}

void KestroGameManager::enableHud2BatchNode(bool enable) {
  if (enable) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetFiles[7]);
    if (!batchSpriteSheets->objectForKey("hudBatchNode2")) {
      Node* batch = engine::SpriteBatchNode::create(sheetFiles[6], 100);
      if (!batch) batch = Node::create();
      hudLayer->addChild(batch, 1);
      batchSpriteSheets->setObject(batch, "hudBatchNode2");
    }
  } else if (auto* batch = batchSpriteSheets->objectForKeyAs<Node>("hudBatchNode2")) {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheetFiles[7]);
    batch->removeFromParentAndCleanup(true);
    batchSpriteSheets->removeObjectForKey("hudBatchNode2");
  }
}

bool KestroGameManager::hasWorldNamed(const std::string& name) {
  if (name == "menu" || name == "garage" || name == "selectLocation") return true;
  auto* levels = getGameConfigData() ? getGameConfigData()->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  return levels && levels->valueForKey(name);
}

bool KestroGameManager::refusesMissingWorld(const std::string& name) {
  if (hasWorldNamed(name)) return false;
  engine::logError("world '%s' does not exist in the configuration; staying in '%s'", name.c_str(),
                   currentWorldName.c_str());
  return true;
}

void KestroGameManager::loadNewWorld(std::string name) {
  // A race on a track that does not exist would be an empty world that finishes at once and pays;
  // the game stays where it is. (The screens' own worlds are built by code and always load.)
  const std::string wanted = name.empty() ? KestroGameUtility::stringWithFormat(
                                                "0_%d", menuWorldCounter + 1 > 6 ? 1 : menuWorldCounter + 1)
                                          : name;
  if (gameMode != GameModeNone && refusesMissingWorld(wanted)) return;
  if (gameMode != GameModeNone) kestroAudio.end();
  isLoadingWorld = true;
  leaveMode(gameMode);
  KestroMenu* menu = userInput->getKestroMenu();
  HUDFeedback* hud = userInput->getHudFeedback();
  menu->destroySubMenus();
  isCashBonusLevel = levelNumber >= 7 && levelNumber <= 9;
  vehicleZOrder = -500;
  // Every flag, time and reward of the race before goes; the new truck clears the crash again.
  race = KestroRaceState{};
  kestroAudio.setAudioForPauseMenuState(false);

  backgroundParallax = KestroBackgroundParallax::createWithSkyBoxNode(skyboxLayer);

  if (name.empty()) {
    menuWorldCounter = menuWorldCounter + 1 > 6 ? 1 : menuWorldCounter + 1;
    name = KestroGameUtility::stringWithFormat("0_%d", menuWorldCounter);
  }
  if (name == "menu") {
    gameMode = GameModeMainMenu;
  } else if (name == "garage") {
    gameMode = GameModeGarage;
  } else if (name == "selectLocation") {
    gameMode = GameModeSelectLocation;
  } else {
    gameMode = levelNumber >= 7 ? GameModeCashBonusRace : GameModeRace;
  }
  if (isRaceMode(gameMode)) {
    enableHud2BatchNode(false);
    userInput->showPauseMenu(false);
  } else {
    enableHud2BatchNode(true);
  }

  isPhysicsStepEnabled = false;
  if (auto* truck = vehicles->objectForKeyAs<Node>(playerVehicleKey)) truck->removeFromParentAndCleanup(true);
  vehicles->removeAllObjects();

  kestroGround.removeAllGroundSpritesFromLayer();
  kestroPhysics.reset();
  hud->getGpsMap()->resetBankBonusLocations();
  currentWorldName = name;

  {
    KestroWorldBuilder builder;
    builder.delegate = this;
    builder.setGameConfigData(getGameConfigData());
    builder.setRandomInRange([this](int min, int max) { return getRandWithMinandMax(min, max); });
    kestroGround.reset();
    kestroGround.setPhysics(&kestroPhysics);
    builder.setKestroGround(&kestroGround);
    builder.setKestroBackground(backgroundParallax.get());
    builder.parseWorldScript(name);
  }

  KestroGPSMap* gps = hud->getGpsMap();
  VehicleRaceStatsDisplay* stats = hud->getVehicleRaceStatsDisplay();
  Node* lights = kestroGround.getStartLightAssembly();
  switch (gameMode) {
    case GameModeRace:
    case GameModeCashBonusRace:
      if (isCashBonusLevel) {
        gps->setMapData(kestroPhysics.getMapData());
        gps->activateGPSMap();
      } else {
        gps->destroyMap();
      }
      stats->setVisible(true);
      // The start screen's bank display stands where the pads go; a race shows the cash in its stats.
      hud->hideBankOnBottom();
      userInput->removeTheTitleSprite();
      menu->showSelectVehicleButtons(false);
      menu->showSelectLocationButtons(false);
      kestroAudio.stopMusic();
      break;
    case GameModeMainMenu:
      stats->setVisible(false);
      gps->destroyMap();
      userInput->setTouchPadsEnabled(false);
      menu->showMainMenu(true);
      userInput->showGameTitleSprite();
      menu->showSelectVehicleButtons(false);
      menu->showSelectLocationButtons(false);
      break;
    case GameModeGarage:
      if (lights) lights->setVisible(false);
      gps->setVisible(false);
      stats->setVisible(false);
      gps->destroyMap();
      userInput->setTouchPadsEnabled(false);
      userInput->showSelectVehicleTitleSprite();
      menu->showSelectVehicleButtons(true);
      menu->showSelectLocationButtons(false);
      break;
    case GameModeSelectLocation:
      if (lights) lights->setVisible(false);
      stats->setVisible(false);
      gps->setVisible(false);
      gps->destroyMap();
      userInput->setTouchPadsEnabled(false);
      userInput->showSelectLocationTitleSprite();
      menu->showSelectVehicleButtons(false);
      menu->showSelectLocationButtons(true);
      break;
    default: break;
  }

  if (gameMode == GameModeMainMenu) {
    loadNewTruck(selectedTruckNumber);
  } else {
    int preferred = kestroPlayerStats.getPlayersPreferredTruck();
    if (preferred == 0) {
      preferred = 1;
      kestroPlayerStats.setPlayersPreferredTruck(1);
    }
    loadNewTruck(preferred);
  }

  kestroPhysics.initCollisionDetection();
  isPhysicsStepEnabled = true;
  resetCameraForWorld();

  const cpVect minCoords = kestroPhysics.getMinWorldCoords(), maxCoords = kestroPhysics.getMaxWorldCoords();
  // A world with nothing laid keeps infinite bounds; its size is then zero, not infinite.
  if (std::isfinite(minCoords.x) && std::isfinite(maxCoords.x)) {
    maxWorldCoords = {static_cast<float>(maxCoords.x), static_cast<float>(maxCoords.y)};
    minWorldCoords = {static_cast<float>(minCoords.x), static_cast<float>(minCoords.y)};
  } else {
    maxWorldCoords = minWorldCoords = {};
  }
  worldSize = {maxWorldCoords.x - minWorldCoords.x, maxWorldCoords.y - minWorldCoords.y};

  enterMode(gameMode);
  setGamePaused(false);
  if (!isUpdateScheduled) {
    scheduleUpdate();
    isUpdateScheduled = true;
  }
  ++worldLoadCount;
  isLoadingWorld = false;
}

void KestroGameManager::loadNextAvailableWorld() {
  int terrain = terrainNumber, level = levelNumber + 1;
  if (levelNumber > 8) {
    if (terrainNumber > 1) {
      loadNewWorld("menu");
      return;
    }
    terrain = terrainNumber + 1;
    level = 0;
  }
  const std::string name = KestroGameUtility::stringWithFormat("%d_%d", terrain, level);
  // A track missing from the configuration leaves the player on this one, numbers and all.
  if (refusesMissingWorld(name)) return;
  setTerrainNumber(terrain);
  setLevelNumber(level);
  loadNewWorld(name);
}

void KestroGameManager::loadNewTruck(int truckNumber) {
  isLoadingTruck = true;
  if (engine::Array* sensors = kestroPhysics.getTrackSensors())
    for (const auto& sensor : *sensors) static_cast<KestroSensorAction*>(sensor.get())->setIsActionComplete(false);
  if (truckNumber == -1) truckNumber = selectedTruckNumber + 1 > 8 ? 1 : selectedTruckNumber + 1;
  selectedTruckNumber = truckNumber;
  cpVect start = kestroPhysics.getVehicleStartPoint();
  if (gameMode == GameModeMainMenu) start.y -= 150;
  addNewTruck(playerVehicleKey, truckNumber, {static_cast<float>(start.x), static_cast<float>(start.y)});
  isLoadingTruck = false;
  VehicleTruckPhysics* truck = getPlayersCharacter();
  if (truck && (gameMode == GameModeMainMenu || gameMode == GameModeGarage || gameMode == GameModeSelectLocation))
    truck->stopVehicleEngine();
  if (gameMode == GameModeGarage) {
    userInput->getHudFeedback()->showStatsForVehicleNumber(truckNumber);
    userInput->getKestroMenu()->showUpgradeTruckButton(!kestroPlayerStats.canPlayerAffordTruckNumber(truckNumber));
  }
  const float draw = static_cast<float>(random.nextLong()) * static_cast<float>(1.0 / 2147483648.0);
  menuTiltValue = draw < 0.5f ? -1.0f : 1.0f;
}

void KestroGameManager::addNewTruck(const std::string& key, int truckNumber, engine::Vec2 position) {
  race.clearCrash();
  if (truckNumber == -1) truckNumber = selectedTruckNumber;
  vehicleZOrder += 5;
  if (auto* old = vehicles->objectForKeyAs<Node>(playerVehicleKey)) old->removeFromParentAndCleanup(true);
  VehicleTruckPhysics* truck = VehicleTruckPhysics::createWithName(key, &kestroPhysics);
  truck->setDelegate(this);
  truck->setRaceContext(&truckRaceContext);
  placeVehicleSprites(*this, *truck);
  truck->setupVehicle(truckNumber, cpv(position.x, position.y), vehicleZOrder);
  addChild(truck);
  vehicles->setObject(truck, key);
  truck->setRaceFinishPoint(kestroPhysics.getVehicleFinishPoint());
}

void KestroGameManager::reloadCurrentTruck() {
  isLoadingTruck = true;
  if (engine::Array* sensors = kestroPhysics.getTrackSensors())
    for (const auto& sensor : *sensors) static_cast<KestroSensorAction*>(sensor.get())->setIsActionComplete(false);
  const cpVect start = kestroPhysics.getVehicleStartPoint();
  addNewTruck(playerVehicleKey, -1, {static_cast<float>(start.x), static_cast<float>(start.y)});
  isLoadingTruck = false;
}

// The leaderboard service names the current level's treasure from these.
void KestroGameManager::setTerrainNumber(int terrain) {
  terrainNumber = terrain;
  kestroPlayerStats.getLeaderBoardService()->setCurrentLevel(terrainNumber, levelNumber);
}

void KestroGameManager::setLevelNumber(int level) {
  levelNumber = level;
  kestroPlayerStats.getLeaderBoardService()->setCurrentLevel(terrainNumber, levelNumber);
}

VehicleTruckPhysics* KestroGameManager::getPlayersCharacter() {
  return vehicles ? vehicles->objectForKeyAs<VehicleTruckPhysics>(playerVehicleKey) : nullptr;
}

// Forwards.
void KestroGameManager::updateLeaderboardServerWithOfflineData() { kestroPlayerStats.updateLeaderboardServerWithOfflineData(); }
void KestroGameManager::loadPlayerDataForAuthenticatedPlayer() { kestroPlayerStats.loadPlayerDataForAuthenticatedPlayer(); }
void KestroGameManager::showOptionsNode(bool show) { userInput->showOptionsNode(show); }
void KestroGameManager::showLeaderboards() { kestroPlayerStats.getLeaderBoardService()->showLeaderBoards(); }
void KestroGameManager::showAchievements() { kestroPlayerStats.getLeaderBoardService()->showAchievements(); }
void KestroGameManager::showSelectLocationButtons(bool show) {
  // Back from the level list: the locations come back under their own title.
  if (show) userInput->showSelectLocationTitleSprite();
  userInput->getKestroMenu()->showSelectLocationButtons(show);
}
void KestroGameManager::showSelectLevelButtons(bool show) { userInput->getKestroMenu()->showSelectLevelButtons(show); }
void KestroGameManager::showFindTheStarLevelTip(bool show) { userInput->showFindTheStarLevelTip(show); }
void KestroGameManager::showUpgradeTruckButton(bool show) { userInput->getKestroMenu()->showUpgradeTruckButton(show); }
void KestroGameManager::showVehicleSelectionStatsDisplay(bool show) { userInput->getHudFeedback()->showVehicleSelectionStatsDisplay(show); }
void KestroGameManager::showSelectLevelTitleSprite() { userInput->showSelectLevelTitleSprite(); }
void KestroGameManager::showBankOnBottom() { userInput->getHudFeedback()->showBankOnBottom(); }
void KestroGameManager::flickerBankDisplay() { userInput->getHudFeedback()->flickerBankDisplay(); }
void KestroGameManager::hideBankOnTop() { userInput->getHudFeedback()->hideBankOnTop(); }
void KestroGameManager::hideBankOnBottom() { userInput->getHudFeedback()->hideBankOnBottom(); }
void KestroGameManager::setRaceTimerVisible(bool visible) {
  if (Node* atlas = userInput->getHudFeedback()->getRaceTimer()->getRaceTimerAtlas()) atlas->setVisible(visible);
}
bool KestroGameManager::isRaceTimerRunning() { return userInput->getHudFeedback()->getRaceTimer()->isRaceTimerRunning(); }
void KestroGameManager::addChildToSkyboxLayer(Node* node, int z) { skyboxLayer->addChild(node, z); }
void KestroGameManager::updateVirtualCurrencyLabel() { userInput->getHudFeedback()->updateVirtualCurrencyLabel(); }
std::string KestroGameManager::getCurrentPlayerAlias() { return kestroPlayerStats.getCurrentPlayerAlias(); }
void KestroGameManager::removeThePadSprites() { userInput->getHudFeedback()->removeThePadSprites(); }
bool KestroGameManager::getIsOptionsNodeActive() { return userInput->getIsOptionsNodeActive(); }
engine::Array* KestroGameManager::getVehicleDetails() { return vehicleStats->getVehicleDetails(); }
void KestroGameManager::checkIfNewPlayerIsPlayingGame() { kestroPlayerStats.checkIfNewPlayerIsPlayingGame(); }
void KestroGameManager::setGlobalPreferenceNumber(NumberString value, const std::string& key) {
  kestroPlayerStats.setGlobalPreferenceNumber(value, key);
}
NumberString KestroGameManager::getGlobalPreferenceNumber(const std::string& key) { return kestroPlayerStats.getGlobalPreferenceNumber(key); }
NumberString KestroGameManager::getPlayerPreferenceNumberForKey(const std::string& key) {
  return kestroPlayerStats.getPlayerPreferenceNumberForKey(key);
}
void KestroGameManager::updatePlayerPreferenceNumber(NumberString value, std::string key) {
  kestroPlayerStats.updatePlayerPreferenceNumber(value, key);
}
std::string KestroGameManager::getTrackName(int terrain, int level) { return kestroPlayerStats.getTrackName(terrain, level); }
bool KestroGameManager::isTerrainUnlocked(int terrain) { return kestroPlayerStats.isTerrainUnlocked(terrain); }
void KestroGameManager::setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() {
  if (kestroPlayerStats.canPlayerAffordTruckNumber(selectedTruckNumber)) kestroPlayerStats.setPlayersPreferredTruck(selectedTruckNumber);
}
int KestroGameManager::getHighestLevelNumberForLocationNumber(int location) {
  return kestroPlayerStats.getHighestLevelNumberForLocationNumber(location);
}
int KestroGameManager::getGlobalHighestLevelNumberForLocationNumber(int location) {
  return kestroPlayerStats.getGlobalHighestLevelNumberForLocationNumber(location);
}
int KestroGameManager::getLevelCountForTerrainNumber(int terrain) { return kestroPlayerStats.getLevelCountForTerrainNumber(terrain); }
bool KestroGameManager::canPlayerAffordTruckNumber(int truck) { return kestroPlayerStats.canPlayerAffordTruckNumber(truck); }
void KestroGameManager::updateSpeedPercentDisplay(float percent) {
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setSpeedPercent(percent);
}
void KestroGameManager::updatePowerPercentDisplay(float percent) {
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setPowerPercent(percent);
}
void KestroGameManager::updateHealthPercentDisplay(float percent) {
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setHealthPercent(percent);
}
int KestroGameManager::getStarCountForWorldNamed(const std::string& world) { return kestroPlayerStats.getStarCountForWorldNamed(world); }
void KestroGameManager::resetRaceTimer() { userInput->getHudFeedback()->getRaceTimer()->resetRaceTimer(); }
void KestroGameManager::setRaceTimerCountDownDuration(float seconds) {
  userInput->getHudFeedback()->getRaceTimer()->setRaceTimerCountDownDuration(seconds);
}
void KestroGameManager::setRaceTimerDirection(int direction) { userInput->getHudFeedback()->getRaceTimer()->setRaceTimerDirection(direction); }
void KestroGameManager::resetRaceTimerCountDown() { userInput->getHudFeedback()->getRaceTimer()->resetRaceTimerCountDown(); }
void KestroGameManager::setLevelCashBonusAmount(long long amount) { userInput->setLevelCashBonusAmount(amount); }
void KestroGameManager::addBankBonusLocation(engine::Vec2 point) { userInput->getHudFeedback()->getGpsMap()->addBankBonusLocation(point); }
bool KestroGameManager::isTreasureFoundForCurrentLevel() { return kestroPlayerStats.isTreasureFoundForCurrentLevel(); }
unsigned KestroGameManager::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  return kestroAudio.playEffect(file, loop, pitch, pan, gain);
}
unsigned KestroGameManager::playEffect(const std::string& file, float pitch, float pan, float gain) {
  return playEffect(file, false, pitch, pan, gain);
}
unsigned KestroGameManager::playEffect(const std::string& file) { return playEffect(file, false, 1.0f, 0.0f, 1.0f); }
void KestroGameManager::setEffectPitch(unsigned id, float pitch) { kestroAudio.setEffectPitch(id, pitch); }
void KestroGameManager::setEffectVolume(unsigned id, float volume) { kestroAudio.setEffectVolume(id, volume); }
void KestroGameManager::setEffectsVolume(float volume) { kestroAudio.setEffectsVolume(volume); }
void KestroGameManager::setEffectsMuted(const void* holder, bool muted) { kestroAudio.setEffectsMuted(holder, muted); }
void KestroGameManager::stopSoundEffect(unsigned id) { kestroAudio.stopEffect(id); }
void KestroGameManager::setSoundEffectPriority(unsigned id, int priority) { kestroAudio.setEffectPriority(id, priority); }
float KestroGameManager::getGameWorldScale() { return gameWorldLayer->getScale(); }
