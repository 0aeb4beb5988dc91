/*
 * Moves the game from one world to the next and puts the truck on it. loadNewWorld is the centre:
 * it may refuse, then leaves the old mode, clears the race state, rebuilds ground and physics from
 * a world script, adds a truck and enters the new mode. loadNextAvailableWorld picks the following
 * track and sets the terrain and level numbers before loading, because loadNewWorld reads the
 * level number to choose the mode. Trucks live in the vehicles dictionary under playerVehicleKey,
 * sprite batches in batchSpriteSheets under fixed names, and both are looked up by key elsewhere.
 * loadNeededImages has to run before a load, since enableHud2BatchNode uses the file names and
 * dictionary it fills.
 */
#include "game/KestroGameManager.h"

#include <cmath>
#include <string>

#include "data/TextUtility.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "game/KestroUserInput.h"
#include "game/VehicleSpritePlace.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "menus/KestroMenu.h"
#include "physics/KestroSensorAction.h"
#include "scenery/KestroBackgroundParallax.h"
#include "vehicle/VehiclePropertyReader.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/KestroWorldBuilder.h"

using engine::Director;
using engine::Node;

// Loading: the sprite sheets, a world by name (the only way the mode changes) and the trucks.

void KestroGameManager::loadNeededImages() {
  batchSpriteSheets = engine::Dictionary::create();
  // Scale factors up to 1.1 use the plain sheets, anything above takes the "-hd" files.
  const bool hd = Director::getInstance().getContentScaleFactor() > 1.1f;
  const char* bases[4] = {"vehicles", "ground", "hud", "hud2"};
  for (int i = 0; i < 4; ++i) {
    const std::string base = std::string(bases[i]) + (hd ? "-hd" : "");
    // Sheet i keeps its picture at 2i and its frame list at 2i + 1, so "hud2" (i = 3) lands at 6
    // and 7, the indexes enableHud2BatchNode uses. Reordering bases would break those and the file
    // numbers in the table below.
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
  // The first number is an index into bases, not a position in this table: {1, ...} loads "ground"
  // from sheetFiles[2] and sheetFiles[3].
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
  // Both keys hold a node even after a failed load, thanks to the placeholder above, so ground and
  // physics always receive something to attach sprites to.
  kestroGround.setBatchNode(batchSpriteSheets->objectForKeyAs<Node>("groundBatchNode"));
  kestroPhysics.setGroundBatchNode(batchSpriteSheets->objectForKeyAs<Node>("groundBatchNode"));
}

// Loads or drops the second HUD sheet; loadNewWorld drops it for races and brings it back for the
// screens. Repeated calls are harmless: enabling creates a batch only when the key is missing, and
// disabling does nothing once the key is gone.
void KestroGameManager::enableHud2BatchNode(bool enable) {
  if (enable) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetFiles[7]);
    if (!batchSpriteSheets->objectForKey("hudBatchNode2")) {
      Node* batch = engine::SpriteBatchNode::create(sheetFiles[6], 100);
      // As in loadNeededImages, a plain node stands in for a batch that could not be made, which
      // also keeps the key check above working.
      if (!batch) batch = Node::create();
      hudLayer->addChild(batch, 1);
      batchSpriteSheets->setObject(batch, "hudBatchNode2");
    }
  } else if (auto* batch = batchSpriteSheets->objectForKeyAs<Node>("hudBatchNode2")) {
    // The frames and the batch go before the texture they draw from is dropped from the cache.
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheetFiles[7]);
    batch->removeFromParentAndCleanup(true);
    batchSpriteSheets->removeObjectForKey("hudBatchNode2");
    engine::TextureCache::getInstance().removeTextureForKey(sheetFiles[6]);
  }
}

// True for the three built-in screens, for a listed player's track and for an entry in the
// configuration's "level" dictionary. Without a configuration or that dictionary only the first
// two count.
bool KestroGameManager::hasWorldNamed(const std::string& name) {
  if (name == "menu" || name == "garage" || name == "selectLocation") return true;
  if (playerTracks.count(name)) return true;
  auto* levels = getGameConfigData() ? getGameConfigData()->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  return levels && levels->valueForKey(name);
}

void KestroGameManager::addPlayerTrack(const PlayerTrack& track) {
  // Unreadable tracks are not stored, so whatever getPlayerTrack finds was readable when it was
  // added.
  if (!track.isReadable()) return;
  // A file whose track now has another world name would otherwise leave its old name behind. The
  // world being played is spared even if its file was renamed, so looking it up by
  // currentWorldName still works.
  for (auto it = playerTracks.begin(); it != playerTracks.end();)
    it = it->second.getFile() == track.getFile() && it->first != currentWorldName ? playerTracks.erase(it) : ++it;
  playerTracks.insert_or_assign(track.getWorldName(), track);
}

// The pointer leads into playerTracks. Don't hold it across addPlayerTrack, which can erase or
// replace the entry.
const PlayerTrack* KestroGameManager::getPlayerTrack(const std::string& worldName) const {
  const auto found = playerTracks.find(worldName);
  return found == playerTracks.end() ? nullptr : &found->second;
}

// True means the caller must stop, and the reason has been logged. Callers ask before changing any
// state, which is what makes staying in the current world possible.
bool KestroGameManager::refusesMissingWorld(const std::string& name) {
  if (hasWorldNamed(name)) return false;
  engine::logError("world '%s' does not exist in the configuration; staying in '%s'", name.c_str(),
                   currentWorldName.c_str());
  return true;
}

// Same contract as refusesMissingWorld, for the truck the player would race. The screens pass at
// once, so the garage stays reachable to choose another truck.
bool KestroGameManager::refusesUnbuildableTruck(const std::string& name) {
  if (name == "menu" || name == "garage" || name == "selectLocation") return false;
  const int preferred = kestroPlayerStats.getPlayersPreferredTruck();
  // Preference 0 means none chosen and becomes truck 1, as in loadNewWorld; the two must agree or
  // the wrong truck would be checked.
  const int truck = preferred == 0 ? 1 : preferred;
  // An entry that is there but fails its checks; a configuration without the truck at all (a
  // screen's or a test's) races as before, without it.
  if (!VehiclePropertyReader::entryFor(getGameConfigData(), truck)) return false;
  const std::string problem = VehicleTruckPhysics::problemWithVehicleEntry(getGameConfigData(), truck);
  if (problem.empty()) return false;
  engine::logError("truck %d cannot race on '%s': %s; staying in '%s'", truck, name.c_str(), problem.c_str(),
                   currentWorldName.c_str());
  return true;
}

// Loads the named world, or for an empty name the next of "0_1" to "0_6". The order matters:
// refusals first, then leaving the old mode while its state is intact, then teardown, building,
// truck, bounds and entering the new mode. It returns nothing, so callers compare currentWorldName
// to learn whether the load went through.
void KestroGameManager::loadNewWorld(std::string name) {
  // A race on a track that does not exist would be an empty world that finishes at once and pays,
  // and one with a truck that cannot be built a race with nothing to drive; the game stays where
  // it is. (The screens' own worlds are built by code and always load.)
  const std::string wanted =
      name.empty() ? TextUtility::stringWithFormat("0_%d", menuWorldCounter + 1 > 6 ? 1 : menuWorldCounter + 1) : name;
  // The very first load, with gameMode still GameModeNone, skips the checks because there is no
  // world to stay in. The counter behind wanted has not moved yet, so a refused load uses up no
  // number.
  if (gameMode != GameModeNone && (refusesMissingWorld(wanted) || refusesUnbuildableTruck(wanted))) return;
  if (gameMode != GameModeNone) kestroAudio.end();
  // A run raced against stays for races again on its track only.
  if (runOpponent && runOpponent->world != wanted) runOpponent.reset();
  isLoadingWorld = true;
  // Must precede the resets below: exitingRaceMode reads isCashBonusLevel, race and
  // currentWorldName, and saves or cancels the ghost recording of a truck that is still in
  // vehicles.
  leaveMode(gameMode);
  KestroMenu* menu = userInput->getKestroMenu();
  HUDFeedback* hud = userInput->getHudFeedback();
  menu->destroySubMenus();
  const PlayerTrack* playerTrack = getPlayerTrack(name);
  // Decided by levelNumber, not by the name, so the caller has to set the number before loading. A
  // player's track is a normal race whatever the number says.
  isCashBonusLevel = !playerTrack && levelNumber >= 7 && levelNumber <= 9;
  // addNewTruck adds 5 before use, so the first truck of a world gets -495 and each later one sits
  // 5 higher.
  vehicleZOrder = -500;
  // Every flag, time and reward of the race before goes; the new truck clears the crash again.
  race = KestroRaceState{};
  kestroAudio.setAudioForPauseMenuState(false);

  skyboxLayer->setScale(1.0f);
  sceneryWindow = Director::getInstance().getWinSize();
  backgroundParallax = KestroBackgroundParallax::createWithSkyBoxNode(skyboxLayer);

  if (name.empty()) {
    // Repeats the step that produced wanted, this time storing it: 3 gives "0_4", and 6 wraps
    // round to "0_1".
    menuWorldCounter = menuWorldCounter + 1 > 6 ? 1 : menuWorldCounter + 1;
    name = TextUtility::stringWithFormat("0_%d", menuWorldCounter);
  }
  if (name == "menu") {
    gameMode = GameModeMainMenu;
  } else if (name == "garage") {
    gameMode = GameModeGarage;
  } else if (name == "selectLocation") {
    gameMode = GameModeSelectLocation;
  } else {
    gameMode = isCashBonusLevel ? GameModeCashBonusRace : GameModeRace;
  }
  // Races drop the second HUD sheet, the screens need it. This has to follow the choice of
  // gameMode above.
  if (isRaceMode(gameMode)) {
    enableHud2BatchNode(false);
    userInput->showPauseMenu(false);
  } else {
    enableHud2BatchNode(true);
  }

  // Stays off until the truck exists and collision detection is set up, so no step runs on a
  // half-built world.
  isPhysicsStepEnabled = false;
  // The truck was created on kestroPhysics, so it is taken out before the physics is reset.
  // Emptying the dictionary also lets go of the "ghost" and "computer" entries of the last race.
  if (auto* truck = vehicles->objectForKeyAs<Node>(playerVehicleKey)) truck->removeFromParentAndCleanup(true);
  vehicles->removeAllObjects();

  kestroGround.removeAllGroundSpritesFromLayer();
  kestroPhysics.reset();
  hud->getGpsMap()->resetBankBonusLocations();
  currentWorldName = name;

  // Has to come before the parse, during which the observer below adds script lines to the run's
  // fingerprint.
  runRecorder.worldLoadStarting();
  {
    // A player's track brings its own groups and ground shapes; every other world reads the game's.
    engine::Dictionary* configuration = playerTrack ? playerTrack->getConfiguration() : getGameConfigData();
    // Physics and builder get the same configuration; mixing a player's track with the game's
    // shapes would build the wrong ground.
    kestroPhysics.setGameConfigData(configuration);
    KestroWorldBuilder builder;
    builder.delegate = this;
    builder.setLineObserver([this](const KestroWorldBuilder::Tokens& tokens, bool, const ScriptProblem&) {
      runRecorder.getFingerprint().addScriptLine(tokens);
    });
    builder.setGameConfigData(configuration);
    // Random numbers in the script come from the manager's own generator rather than one inside
    // the builder.
    builder.setRandomInRange([this](int min, int max) { return getRandWithMinandMax(min, max); });
    kestroGround.reset();
    kestroGround.setPhysics(&kestroPhysics);
    builder.setKestroGround(&kestroGround);
    builder.setKestroBackground(backgroundParallax.get());
    // Last in the block, because parsing works through the ground, physics, background and
    // configuration handed over above.
    builder.parseWorldScript(name);
  }

  KestroGPSMap* gps = hud->getGpsMap();
  VehicleRaceStatsDisplay* stats = hud->getVehicleRaceStatsDisplay();
  // Read only after the parse, and null when the world has no start lights.
  Node* lights = kestroGround.getStartLightAssembly();
  switch (gameMode) {
    case GameModeRace:
    case GameModeCashBonusRace:
      if (isCashBonusLevel) {
        gps->setMapData(minimapTrack);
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
    default:
      break;
  }

  if (gameMode == GameModeMainMenu) {
    // The main menu shows the truck selected last, while races and the other screens show the
    // player's preferred one.
    loadNewTruck(selectedTruckNumber);
  } else {
    int preferred = kestroPlayerStats.getPlayersPreferredTruck();
    if (preferred == 0) {
      preferred = 1;
      kestroPlayerStats.setPlayersPreferredTruck(1);
    }
    loadNewTruck(preferred);
  }

  // Ground and truck are both in place by now; stepping is allowed only after this call.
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

  // Needs the truck, the lights and the bounds: enteredRaceMode starts the recording on the truck
  // and derives its lowest allowed altitude from minWorldCoords.
  enterMode(gameMode);
  setGamePaused(false);
  // exitingRaceMode unschedules the update and clears the flag, so it is scheduled again here, but
  // not twice when the mode left before was a screen.
  if (!isUpdateScheduled) {
    scheduleUpdate();
    isUpdateScheduled = true;
  }
  ++worldLoadCount;
  isLoadingWorld = false;
  // The pictures only the world before drew leave memory (the GL's copy with them).
  engine::TextureCache::getInstance().removeUnusedTextures();
}

// Levels run from 0 to 9 within a terrain: 0_3 leads to 0_4, 0_9 to 1_0 and 1_9 to 2_0. After
// level 9 of terrain 2 or higher the game returns to the menu.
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
  const std::string name = TextUtility::stringWithFormat("%d_%d", terrain, level);
  // A track missing from the configuration, or a truck that cannot race, leaves the player on
  // this one, numbers and all.
  if (refusesMissingWorld(name) || refusesUnbuildableTruck(name)) return;
  // Both numbers are set before the load because loadNewWorld and enteredRaceMode read them.
  setTerrainNumber(terrain);
  setLevelNumber(level);
  loadNewWorld(name);
}

// Puts a truck at the world's start point and adjusts the screen around it. Passing -1 steps to
// the next truck, wrapping from 8 to 1. It relies on gameMode and on a parsed world, so
// loadNewWorld calls it after both are settled.
void KestroGameManager::loadNewTruck(int truckNumber) {
  isLoadingTruck = true;
  // Sensors the previous truck has set off are armed again for the new one.
  if (engine::Array* sensors = kestroPhysics.getTrackSensors())
    for (const auto& sensor : *sensors) static_cast<KestroSensorAction*>(sensor.get())->setIsActionComplete(false);
  if (truckNumber == -1) truckNumber = selectedTruckNumber + 1 > 8 ? 1 : selectedTruckNumber + 1;
  selectedTruckNumber = truckNumber;
  cpVect start = kestroPhysics.getVehicleStartPoint();
  // The main menu's truck starts 150 units lower than a race's.
  if (gameMode == GameModeMainMenu) start.y -= 150;
  addNewTruck(playerVehicleKey, truckNumber, {static_cast<float>(start.x), static_cast<float>(start.y)});
  isLoadingTruck = false;
  VehicleTruckPhysics* truck = getPlayersCharacter();
  if (truck && (gameMode == GameModeMainMenu || gameMode == GameModeGarage || gameMode == GameModeSelectLocation))
    truck->stopVehicleEngine();
  if (gameMode == GameModeGarage) {
    userInput->getHudFeedback()->showStatsForVehicleNumber(truckNumber);
    // The button shows for a truck the player cannot afford.
    userInput->getKestroMenu()->showUpgradeTruckButton(!kestroPlayerStats.canPlayerAffordTruckNumber(truckNumber));
  }
  // Scaling by 1/2^31 turns the random number into a fraction, and the half it falls in picks a
  // tilt of -1 or 1.
  const float draw = static_cast<float>(random.nextLong()) * static_cast<float>(1.0 / 2147483648.0);
  menuTiltValue = draw < 0.5f ? -1.0f : 1.0f;
}

// Replaces the player's truck. Here -1 means the selected truck again, unlike in loadNewTruck,
// where it means the next one.
void KestroGameManager::addNewTruck(const std::string& key, int truckNumber, engine::Vec2 position) {
  race.clearCrash();
  if (truckNumber == -1) truckNumber = selectedTruckNumber;
  vehicleZOrder += 5;
  if (auto* old = vehicles->objectForKeyAs<Node>(playerVehicleKey)) old->removeFromParentAndCleanup(true);
  VehicleTruckPhysics* truck = VehicleTruckPhysics::createWithName(key, &kestroPhysics);
  // Delegate, race context and sprites are handed over before setupVehicle, so that they are in
  // place while the truck is being built.
  truck->setDelegate(this);
  truck->setRaceContext(&truckRaceContext);
  placeVehicleSprites(*this, *truck);
  truck->setupVehicle(truckNumber, cpv(position.x, position.y), vehicleZOrder);
  addChild(truck);
  vehicles->setObject(truck, key);
  truck->setRaceFinishPoint(kestroPhysics.getVehicleFinishPoint());
}

// Puts the same truck back at the start with its sensors re-armed, without the menu offset, engine
// stop or garage display of loadNewTruck.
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
  // Each setter passes the pair on, so between two calls the service briefly holds the new terrain
  // with the old level; only the second call completes it.
  terrainNumber = terrain;
  kestroPlayerStats.getLeaderBoardService()->setCurrentLevel(terrainNumber, levelNumber);
}

void KestroGameManager::setLevelNumber(int level) {
  levelNumber = level;
  kestroPlayerStats.getLeaderBoardService()->setCurrentLevel(terrainNumber, levelNumber);
}

// Null before the vehicles dictionary exists or while no truck is in it, so callers have to check.
VehicleTruckPhysics* KestroGameManager::getPlayersCharacter() {
  return vehicles ? vehicles->objectForKeyAs<VehicleTruckPhysics>(playerVehicleKey) : nullptr;
}
