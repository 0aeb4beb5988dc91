#pragma once

#include <chipmunk/chipmunk.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/KestroAudio.h"
#include "data/GameConfigDataManager.h"
#include "data/NumberString.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Random48.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/platform/EventListener.h"
#include "engine/scene/LayoutReflow.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/GameManagerRaceContext.h"
#include "game/RaceRunRecorder.h"
#include "game/RunOpponent.h"
#include "hud/MinimapTrack.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "interfaces/MenuContext.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/KestroPhysics.h"
#include "physics/Units.h"
#include "player/KestroPlayerStats.h"
#include "world/KestroGround.h"
#include "world/PlayerTrack.h"

class KestroBackgroundParallax;
struct RunFile;
class KestroNotice;
class KestroUserInput;
class OnlineBoard;
class VehicleStats;
class VehicleTruckPhysics;

// Everything one race remembers. Every world load starts it afresh and every new truck clears the
// crash, so nothing of one race leaks into the next.
struct KestroRaceState {
  bool isRaceComplete = false;
  bool raceCompletionHandled = false;
  bool isVehicleCrashed = false;
  bool crashHandled = false;
  // The level's treasure was taken in this race; it is the player's once the race is finished.
  bool treasureFoundFirstTime = false;
  // The countdown ran out: the crash that follows is the clock's, not the road's.
  bool timedOut = false;
  bool isFoundBankOnCashBonusLevel = false;
  bool cashBonusTimerStarted = false;
  // The green light has come: before it a race cannot be finished.
  bool countdownFinished = false;
  // The player's own kept ghost: drawn unless a run is raced against, and what the keep rule
  // compares with either way.
  bool hasGhost = false;
  // A run from elsewhere drawn in the ghost's place (see KestroGameManager::raceAgainst).
  bool hasRunOpponent = false;
  bool ghostFinished = false;
  bool computerFinished = false;
  bool isNewBestTime = false;
  double ghostBestTime = 1.0;
  double ghostFinishTime = 10000.0;
  double runOpponentFinishTime = 10000.0;
  double computerFinishTime = 10000.0;
  double playerTrackTime = 0.0;
  long long lastRaceCashEarned = 0;
  // A cash-bonus level's prize, as its script says; kept from the world's load.
  long long levelCashBonusAmount = 0;

  void clearCrash() { isVehicleCrashed = crashHandled = false; }
};

// The root of the game: owns the world, the ground, the player's progress, the audio front and the
// configuration; runs the current mode once per frame and steps the physics world.
class KestroGameManager : public engine::Node, public GameManagerDelegate, public VehicleTruckPhysicsDelegate {
public:
  static KestroGameManager* getInstance();
  static engine::Scene* scene();
  static KestroGameManager* create();
  bool init() override;
  ~KestroGameManager() override;

  // Life cycle.
  void gameStarted();
  void gameApplicationWillResignActive();
  void gameApplicationDidBecomeActive();
  // Quitting keeps the progress (the truck chosen in the garage included).
  void gameApplicationWillTerminate();

  // Writes the player's progress; a save that fails is told on screen. True when it was written.
  bool savePlayerData();
  // A short line across the top of the window for a few seconds.
  void showNotice(const std::string& text);
  // Told of each run kept as the player's best on a shipped track, once it is saved (a leaderboard
  // client posts it).
  using KeptRunListener = std::function<void(const std::string& world, const std::string& runFile)>;
  void setKeptRunListener(KeptRunListener listener) { keptRunListener = std::move(listener); }
  // The leaderboard service the menus show, when one is configured; null otherwise. Not owned.
  void setOnlineBoard(OnlineBoard* board) { onlineBoard = board; }
  OnlineBoard* getOnlineBoard() const { return onlineBoard; }

  // Races the run's track in the player's own truck, with the run (the bytes of a run file) drawn
  // like the ghost. A run is only raced once it re-simulates to what it claims; a verifier needs a
  // whole game of its own, so the check runs apart from this game: the shell's checker is handed
  // the run and answers with raceAgainstCheckedRun, or refuseCheckedRun with the reason. A run
  // this game cannot race (damaged, of another build, on a track the player has not unlocked) is
  // refused at once: the reason on screen and in the log, false.
  bool raceAgainst(const std::string& runFile);
  using OpponentRunChecker = std::function<void(const std::string& runFile)>;
  void setOpponentRunChecker(OpponentRunChecker checker) { opponentRunChecker = std::move(checker); }
  // The race against a run that held, on its track, kept for races again on that track until
  // another world loads. False (said on screen) when the track cannot be raced.
  bool raceAgainstCheckedRun(RunOpponent opponent);
  void refuseCheckedRun(const std::string& reason);
  // The run being raced against; null when none.
  const RunOpponent* getRunOpponent() const { return runOpponent ? &*runOpponent : nullptr; }
  // The link of the player's kept run of this track goes to whoever can pass it on (the desktop's
  // clipboard, the page's), which answers what the player is told (nothing: it tells them itself).
  // `pageAddress` is the page the link opens (empty: the bare "kestro.html#run=...").
  using RunLinkSharer = std::function<std::string(const std::string& link)>;
  void setRunLinkSharer(RunLinkSharer sharer, std::string pageAddress = {}) {
    runLinkSharer = std::move(sharer);
    runLinkPage = std::move(pageAddress);
  }
  // A sharer is set and this world is a shipped race track, which a link can open.
  bool canShareKeptRunLink();
  // Shares the kept run of this track: this race's when it is the one kept (it is written a few
  // seconds after the finish), else the one kept before. False, said on screen, when there is none.
  bool shareKeptRunLink();
  // Why a run cannot be raced in this game whatever it holds: another build or version made it, or
  // it claims no finish; in the player's words. Empty when it may be checked.
  static std::string problemOfRunMadeElsewhere(const RunFile& run);
  // Why this player cannot race against a run on `world`: not a race track of this game, a
  // cash-bonus level, not unlocked yet. Empty when they can.
  std::string problemRacingTrack(const std::string& world);

  // What the start says when the player's file could not be loaded whole.
  static constexpr const char* kLoadedFromBackupNotice = "Your last save was damaged; the one before it was loaded";
  static constexpr const char* kStartedAfterDamageNotice = "Your saves were damaged and kept aside; a new game starts";
  KestroNotice* getNotice() const { return notice.get(); }

  engine::Node* getGameWorldLayer() const { return gameWorldLayer; }
  engine::Node* getHudLayer() const { return hudLayer; }
  engine::Dictionary* getGameConfigData() { return gameConfigDataManager.getGameConfigData(); }
  KestroAudio* getKestroAudio() { return &kestroAudio; }
  KestroPhysics* getKestroPhysics() { return &kestroPhysics; }
  const MinimapTrack& getMinimapTrack() const { return minimapTrack; }
  KestroGround* getKestroGround() { return &kestroGround; }
  KestroUserInput* getKestroUserInput() const { return userInput; }
  KestroPlayerStats* getKestroPlayerStats() { return &kestroPlayerStats; }
  engine::Dictionary* getBatchSpriteSheets() const { return batchSpriteSheets.get(); }
  // The trucks by key: "mainTruck" and the race's opponents "ghost" and "computer".
  engine::Dictionary* getVehicles() const { return vehicles.get(); }
  VehicleStats* getVehicleStats() const { return vehicleStats.get(); }
  KestroBackgroundParallax* getBackgroundParallax() const { return backgroundParallax.get(); }
  bool getIsCashBonusLevel() const { return isCashBonusLevel; }
  bool getIsFoundBankOnCashBonusLevel() const { return race.isFoundBankOnCashBonusLevel; }
  void setIsVehicleCrashed(bool crashed) { race.isVehicleCrashed = crashed; }
  bool getIsGamePaused() const { return isGamePaused; }
  // A race still being driven: not finished, not wrecked, its hidden bank not yet found. Only such
  // a race has a pause column; the crash and results panels stay as they are across a pause.
  bool getIsRaceInProgress() const;
  bool getIsPhysicsStepEnabled() const { return isPhysicsStepEnabled; }
  engine::Vec2 getMinWorldCoords() const { return minWorldCoords; }
  engine::Vec2 getMaxWorldCoords() const { return maxWorldCoords; }
  engine::Size getWorldSize() const { return worldSize; }
  void updateVehicleMasterSoundVolume(float volume);
  // Uniform in [min, max], both included, from the game's 48-bit generator.
  int getRandWithMinandMax(int min, int max);
  engine::Random48& getRandom() { return random; }
  // What the player's truck sees of the race; handed to every truck the manager builds.
  VehicleRaceContext* getTruckRaceContext() { return &truckRaceContext; }

  // The per-frame update and its parts.
  void update(float dt) override;
  void updatePhysics(float dt);
  // The physics step a frame of dt gets: dt itself within [0.001, 0.05], else 0.05.
  static float clampedPhysicsStep(float dt);
  void updateGarage(float dt, VehicleTruckPhysics* truck);
  void updateMainMenu(float dt, VehicleTruckPhysics* truck);
  void updateRace(float dt, VehicleTruckPhysics* truck);
  // The ghost and the computer at the current race time, their finishes and minimap dots.
  void updateOpponents();
  void updateCamera(float dt);
  float getCameraSpeedZoom() const { return cameraSpeedZoom; }
  // What the speed zoom moves toward for a focus that moved this far in one frame.
  static float speedZoomTarget(float focusDelta);
  // How far the speed zoom moves a frame: 0.001 in the world it was set for, where the same
  // stretch of track went by in fewer frames, so the zoom reaches as far along it.
  static constexpr double kSpeedZoomStep = 0.001 / units::kSpeedScale;
  // The chassis picture's place (the body's when the picture is missing); (0, 0) without a truck.
  static engine::Vec2 chassisPosition(VehicleTruckPhysics* truck);
  engine::Vec2 getCameraFocus() const { return cameraFocus; }

  // The race.
  void startGamePlayCountdownWithInterval(float interval);
  void updateGamePlayCountdown(float dt);
  void onCountdownFinished();
  void calledThreeSecondsAfterRaceStarts(float dt);
  void showComputerVehicleAtStartOfRace(float dt);
  // What happened in the race; what it pays is RaceRules', the rest (panels, timers, saving) is
  // the flow in KestroGameManagerRaceFlow.cpp.
  void onFinished();
  void calledOnceThreeSecondsAfterCompletingRace(float dt);
  void onCrashed();
  void onCashBonusCountdownStarted();
  void onBankFound();
  void onTimeUp();
  const KestroRaceState& getRaceState() const { return race; }
  bool getHasGhost() const { return race.hasGhost; }
  bool getIsNewBestTime() const { return race.isNewBestTime; }
  double getPlayerTrackTime() const { return race.playerTrackTime; }
  long long getLastRaceCashEarned() const { return race.lastRaceCashEarned; }
  bool getTreasureFoundFirstTime() const { return race.treasureFoundFirstTime; }
  // The run of the race being driven, or of the last one finished in this world.
  const RaceRunRecorder& getRunRecorder() const { return runRecorder; }

  // World and truck loading.
  void loadNeededImages();
  void enableHud2BatchNode(bool enable);
  void addNewTruck(const std::string& key, int truckNumber, engine::Vec2 position);
  void reloadCurrentTruck();

  // GameManagerDelegate.
  int getGameMode() override { return gameMode; }
  void updateLeaderboardServerWithOfflineData() override;
  void setGamePaused(bool paused) override;
  void loadNextAvailableWorld() override;
  // A race name without a level script is refused with a log line; the game stays where it was.
  void loadNewWorld(std::string name) override;
  bool hasWorldNamed(const std::string& name);
  // A player's own track becomes a world the game can load, under its content name; a track of
  // the same file read again replaces it. Unreadable tracks are not added.
  void addPlayerTrack(const PlayerTrack& track);
  // Null when the name is no player's track added so far.
  const PlayerTrack* getPlayerTrack(const std::string& worldName) const;
  // The current world is a player's own track: it keeps a best time, stars and a kept run of its
  // own, and touches neither the shipped levels' progress nor the bank.
  bool getIsPlayerTrack() const { return PlayerTrack::isPlayerTrackWorld(currentWorldName); }
  // The player's own tracks: every "*.txt" in the data folder's tracks/, read and checked afresh.
  static constexpr std::size_t kMaxPlayerTracks = 10;
  std::vector<PlayerTrackTile> listPlayerTracks();
  std::string getPlayerTracksFolder() const;
  // A listed track's race; a track with a problem says it on screen and the game stays.
  bool racePlayerTrack(const std::string& worldName);
  // Checks a readable track before it is listed as raceable, one line per problem (the desktop
  // hands in the track tool's lint); without one only unreadable files are refused.
  using PlayerTrackChecker = std::function<std::vector<std::string>(const PlayerTrack&)>;
  void setPlayerTrackChecker(PlayerTrackChecker checker) { playerTrackChecker = std::move(checker); }
  // How many world loads have completed: a change tells a watcher that a new world (a new race) began.
  long getWorldLoadCount() const { return worldLoadCount; }
  void loadNewTruck(int truckNumber) override;
  void loadPlayerDataForAuthenticatedPlayer();
  void showOptionsNode(bool show) override;
  void showLeaderboards() override;
  void showAchievements() override;
  void showSelectLocationButtons(bool show) override;
  void showSelectLevelButtons(bool show) override;
  void showFindTheStarLevelTip(bool show) override;
  void showUpgradeTruckButton(bool show) override;
  void showVehicleSelectionStatsDisplay(bool show) override;
  void showSelectLevelTitleSprite() override;
  void showBankOnBottom() override;
  void flickerBankDisplay();
  void hideBankOnTop();
  void hideBankOnBottom() override;
  void setRaceTimerVisible(bool visible) override;
  bool isRaceTimerRunning();
  void addChildToSkyboxLayer(engine::Node* node, int z) override;
  void updateVirtualCurrencyLabel();
  std::string getCurrentPlayerAlias() override;
  void removeThePadSprites() override;
  bool getIsOptionsNodeActive() override;
  engine::Array* getVehicleDetails() override;
  void checkIfNewPlayerIsPlayingGame() override;
  void setGlobalPreferenceNumber(NumberString value, const std::string& key) override;
  NumberString getGlobalPreferenceNumber(const std::string& key) override;
  NumberString getPlayerPreferenceNumberForKey(const std::string& key) override;
  void updatePlayerPreferenceNumber(NumberString value, std::string key) override;
  std::string getTrackName(int terrain, int level) override;
  bool isTerrainUnlocked(int terrain) override;
  int getTerrainNumber() override { return terrainNumber; }
  int getLevelNumber() override { return levelNumber; }
  int getSelectedTruckNumber() override { return selectedTruckNumber; }
  std::string getCurrentWorldName() override { return currentWorldName; }
  void setTerrainNumber(int terrain) override;
  void setLevelNumber(int level) override;
  void setSelectedTruckNumber(int truck) override { selectedTruckNumber = truck; }
  void setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() override;
  int getHighestLevelNumberForLocationNumber(int location) override;
  int getGlobalHighestLevelNumberForLocationNumber(int location) override;
  int getLevelCountForTerrainNumber(int terrain) override;
  bool canPlayerAffordTruckNumber(int truck) override;
  bool getIsRaceComplete() override { return race.isRaceComplete; }
  void updateSpeedPercentDisplay(float percent) override;
  void updatePowerPercentDisplay(float percent) override;
  void updateHealthPercentDisplay(float percent) override;
  int getStarCountForWorldNamed(const std::string& world) override;
  bool getIsVehicleCrashed() override { return race.isVehicleCrashed; }
  VehicleTruckPhysics* getPlayersCharacter() override;
  void setFoundTreasure() override;
  cpSpace* getKestroPhysicsSpace() override { return kestroPhysics.getKestroPhysicsSpace(); }
  void resetRaceTimer() override;
  void setRaceTimerCountDownDuration(float seconds) override;
  void setRaceTimerDirection(int direction) override;
  void resetRaceTimerCountDown() override;
  void setCameraFinishDestination(engine::Vec2 point) override { cameraFinishDestination = point; }
  engine::Vec2 getCameraFinishDestination() const { return cameraFinishDestination; }
  void setLevelCashBonusAmount(long long amount) override;
  void addBankBonusLocation(engine::Vec2 point) override;
  bool isTreasureFoundForCurrentLevel() override;
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
  unsigned playEffect(const std::string& file, float pitch, float pan, float gain) override;
  unsigned playEffect(const std::string& file) override;
  void setEffectPitch(unsigned id, float pitch) override;
  void setEffectVolume(unsigned id, float volume) override;
  void setEffectsVolume(float volume) override;
  void setEffectsMuted(const void* holder, bool muted) override;
  void stopSoundEffect(unsigned id) override;
  void setSoundEffectPriority(unsigned id, int priority) override;
  float getGameWorldScale();

private:
  KestroGameManager();
  void resetCameraState();
  // The window took a new size: the HUD and menus on screen follow it, the pads are laid out
  // anew, the scenery stretches over it; the camera follows it each frame anyway.
  void windowResized(engine::Size from);
  // Logs and answers true when there is no such world.
  bool refusesMissingWorld(const std::string& name);
  // Logs and answers true when `name` is a race and the player's truck has an entry that fails its
  // checks.
  bool refusesUnbuildableTruck(const std::string& name);
  // The per-world camera values, from the world's start point.
  void resetCameraForWorld();
  void leaveMode(int mode);
  void enterMode(int mode);
  // Mode hooks.
  void firstLaunchOccurred();
  void exitingMenuMode();
  void enteredMenuMode();
  void exitingGarageMode();
  void enteredGarageMode();
  void exitingSelectLocationMode();
  void enteredSelectLocationMode();
  void exitingRaceMode();
  void enteredRaceMode();

  // By value, in this order.
  GameConfigDataManager gameConfigDataManager;
  KestroAudio kestroAudio;
  KestroPhysics kestroPhysics;
  MinimapTrack minimapTrack;  // what kestroPhysics lays between startGPS and stopGPS
  KestroGround kestroGround;
  KestroPlayerStats kestroPlayerStats;
  std::map<std::string, PlayerTrack> playerTracks;
  std::map<std::string, std::string> playerTrackProblems;  // by world name
  PlayerTrackChecker playerTrackChecker;

  engine::Node* skyboxLayer = nullptr;
  engine::Node* gameWorldLayer = nullptr;
  engine::Node* hudLayer = nullptr;
  KestroUserInput* userInput = nullptr;
  engine::RefPtr<engine::Dictionary> vehicles;
  engine::RefPtr<engine::Dictionary> batchSpriteSheets;
  engine::RefPtr<VehicleStats> vehicleStats;
  engine::RefPtr<KestroBackgroundParallax> backgroundParallax;
  engine::RefPtr<KestroNotice> notice;
  KeptRunListener keptRunListener;
  OnlineBoard* onlineBoard = nullptr;
  OpponentRunChecker opponentRunChecker;
  RunLinkSharer runLinkSharer;
  std::string runLinkPage;
  std::optional<RunOpponent> runOpponent;
  engine::LayoutReflow hudReflow;
  engine::LayoutReflow overlayReflow;
  engine::Size sceneryWindow;  // the window the scenery was built for
  engine::RefPtr<engine::EventListenerCustom> resizeListener;
  std::string playerVehicleKey;
  std::string sheetFiles[8];  // vehicles, ground, hud, hud2: .png then .plist each

  int gameMode = GameModeNone;
  int terrainNumber = 0;
  int levelNumber = 0;
  int selectedTruckNumber = 1;
  std::string currentWorldName;
  bool isGamePaused = false;
  bool isCashBonusLevel = false;
  bool isPhysicsStepEnabled = false;
  bool isLoadingWorld = true;
  bool isLoadingTruck = false;
  float menuTiltValue = 1.0f;
  int menuWorldCounter = 9;
  long worldLoadCount = 0;
  int vehicleZOrder = -500;
  bool didResignActive = false;
  bool wasPausedWhenResigned = false;
  bool isUpdateScheduled = false;
  engine::Vec2 minWorldCoords, maxWorldCoords;
  engine::Size worldSize;
  engine::Random48 random;
  GameManagerRaceContext truckRaceContext{*this};
  RaceRunRecorder runRecorder{*this};

  // Race.
  KestroRaceState race;
  int countdownStep = 3;
  float countdownInterval = 0.6f;
  void keepOrCancelGhostRecording();
  // The race just finished is kept as the player's best run of the track.
  bool keepsThisRacesRun() const;
  void countRace();

  // Camera.
  engine::Vec2 cameraFocus, cameraFocusDelta;
  float cameraSpeedZoom = 0.0f;
  float cameraNearDistance = 0.0f, cameraFarDistance = 0.0f;
  float cameraDistance = 0.0f;
  float cameraDistanceEase = 0.01f;
  engine::Vec2 cameraStartPoint, cameraLookAhead;
  engine::Vec2 cameraFinishDestination, cameraFinishPanPosition, cameraFinishPanStep;
  bool cameraFinishPanStarted = false;
  float menuZoom = 1.0f, menuZoomDirection = 1.0f;
};
