#include "app/ReplayMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Simulator.h"
#include "data/GameConfigDataManager.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/VehicleSpritePlace.h"
#include "ghost/GhostFile.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroGPSMap.h"
#include "hud/KestroRaceTimer.h"
#include "menus/KestroMenu.h"
#include "opponent/ComputerVehicle.h"
#include "scenery/KestroBackgroundParallax.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

// After the manager's own update, which places the camera on the player's truck.
constexpr int kAfterTheGame = 1;
// Drawn where the player's truck is drawn.
constexpr int kReplayZOrder = -500;
// Race seconds the finished run stands alone before retry and menu are offered.
constexpr double kEndShownFor = 1.0;

}  // namespace

// Keeps its own copy of the ghost bytes, because each rebuild parses them afresh. A failed init
// gives null and schedules no update.
ReplayFollower* ReplayFollower::create(const std::string& bytes, const std::string& path, const std::string& world) {
  auto* follower = new ReplayFollower();
  follower->bytes_ = bytes;
  follower->path_ = path;
  follower->world_ = world;
  if (!engine::autoreleaseIfInitialised(follower, follower->init())) return nullptr;
  follower->scheduleUpdateWithPriority(kAfterTheGame);
  return follower;
}

bool ReplayFollower::rebuild(KestroGameManager& manager) {
  vehicle_ = ComputerVehicle::create();
  replayTime_ = -1;
  ended_ = endOffered_ = false;
  if (!vehicle_ || !vehicle_->getGhostData()->loadVehicleDataFromBytes(bytes_, path_)) {
    vehicle_ = nullptr;
    return false;
  }
  if (VehicleTruckSprite* sprites = vehicle_->getVehicleSprites()) {
    placeVehicleSprites(manager, *sprites);
    sprites->setupVehicle(vehicle_->getGhostData()->getVehicleNumber(), kReplayZOrder);
  }
  racingTruck_ = manager.getPlayersCharacter();
  return true;
}

// Runs on every followed frame, not once, so whatever the game shows or enables again is put away
// at the next update. The HUD is used without a check here because update returns early when there
// is none.
void ReplayFollower::hideTheRace(KestroGameManager& manager, VehicleTruckPhysics* truck) {
  if (truck && truck->getVehicleSprites()) truck->getVehicleSprites()->setVisible(false);
  for (const char* opponent : {"ghost", "computer"})
    if (auto* other =
            manager.getVehicles() ? manager.getVehicles()->objectForKeyAs<ComputerVehicle>(opponent) : nullptr)
      other->setVisible(false);
  KestroUserInput* input = manager.getKestroUserInput();
  // The parked truck must not be driven over the finish: that would be a race of its own.
  if (input && input->getTouchPadsEnabled()) input->setTouchPadsEnabled(false);
  if (input) {
    input->getHudFeedback()->getGpsMap()->setGhostDotVisible(false);
    input->getHudFeedback()->getGpsMap()->setComputerDotVisible(false);
  }
}

void ReplayFollower::update(float dt) {
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) return;
  const bool racing = manager->getGameMode() == GameModeRace && manager->getCurrentWorldName() == world_;
  if (!racing) {
    // Another world was chosen from the menus; the run is shown again when its race is.
    vehicle_ = nullptr;
    racingTruck_ = nullptr;
    return;
  }
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  KestroUserInput* input = manager->getKestroUserInput();
  if (!input || !input->getHudFeedback()) return;
  KestroRaceTimer* timer = input->getHudFeedback()->getRaceTimer();
  const double raceTime = timer->getRaceDuration();
  // A new world load, or a retry that set the race clock back: playback only runs forward.
  if ((!vehicle_ || truck != racingTruck_ || raceTime < replayTime_) && !rebuild(*manager)) return;
  hideTheRace(*manager, truck);
  const double end = vehicle_->getGhostData()->getFinishTime();
  if (!ended_ && raceTime >= end) {
    // The run is over: the truck stays at its end, the clock shows the run's time, and a moment
    // later the player is offered the run again or the menu.
    ended_ = true;
    timer->stopRaceTimer();
    timer->setRaceDuration(end);
    replayTime_ = end;
    vehicle_->updateVehicleWithRaceTime(end);
  } else if (!ended_) {
    replayTime_ = raceTime;
    vehicle_->updateVehicleWithRaceTime(raceTime);
  } else if (!endOffered_ && raceTime >= end + kEndShownFor) {
    endOffered_ = true;
    if (KestroMenu* menu = input->getKestroMenu()) menu->showVehicleCrashedStuff(true, "Finished", false);
  }
  follow(*manager, dt);
}

void ReplayFollower::follow(KestroGameManager& manager, float dt) {
  VehicleTruckSprite* sprites = vehicle_->getVehicleSprites();
  if (!sprites || !sprites->getFrontWheelSprite() || !sprites->getRearWheelSprite()) return;
  const engine::Vec2 focus =
      (sprites->getFrontWheelSprite()->getPosition() + sprites->getRearWheelSprite()->getPosition()) * 0.5f;
  // A focus_ of exactly (0, 0) means no earlier place is known; measuring from there would read
  // the jump to the track as speed. Moving 20 units in 1/60 s gives 20 / (2/60) = 600.
  if (dt > 0 && (focus_.x != 0 || focus_.y != 0)) {
    const engine::Vec2 moved = focus - focus_;
    // The world runs at twice real time; the speedometer reads world units per world second.
    speed_ = std::sqrt(moved.x * moved.x + moved.y * moved.y) / (2 * dt);
  }
  focus_ = focus;

  // Zoomed out with speed as the race camera does, eased so a jolt does not shake the view.
  const engine::Director& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  const float f = std::min(1.0f, static_cast<float>(win.width / (director.getContentScaleFactor() * 700.0)));
  // A speed of 600 gives 0.4; below 300 the value stays at 0.2 and above 1200 at 0.8.
  const float wanted = std::clamp(speed_ / 1500.0f, 0.2f, 0.8f);
  // Closes 2% of the gap per call, so the easing goes by frames and not by dt: from 0.5 towards
  // 0.4 the first step gives 0.498.
  zoom_ += (wanted - zoom_) * 0.02f;
  // With f at 1 the scale runs from 0.36 at zoom_ 0.2 down to 0.24 at zoom_ 0.8.
  const float s = (f * 0.2f + (1.0f - zoom_) * (f * 0.4f - f * 0.2f)) * f;
  if (engine::Node* layer = manager.getGameWorldLayer()) {
    // A little more of the track ahead than behind.
    layer->setScale(s);
    layer->setPosition(win.width * 0.4f - focus.x * s, win.height * 0.45f - focus.y * s);
  }
  KestroGPSMap* gps = manager.getKestroUserInput()->getHudFeedback()->getGpsMap();
  gps->updateVehiclePosition(focus);
  gps->updateSpeedometerWithSpeed(speed_);
  if (KestroBackgroundParallax* background = manager.getBackgroundParallax())
    background->updateParallaxPositionWithVehiclePosition(focus);
}

std::unique_ptr<ReplayMode> ReplayMode::prepare(const KestroOptions& options) {
  auto mode = std::make_unique<ReplayMode>();
  mode->path_ = options.replay;
  VehicleGhostData check;
  std::string problem;
  if (!loadGhostFileAtPath(check, options.replay, problem)) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    return nullptr;
  }
  engine::FileUtils::readWholeFile(options.replay, mode->bytes_);
  mode->world_ = options.world.empty() ? worldOfGhostFileName(options.replay) : options.world;
  if (mode->world_.empty()) {
    std::fprintf(stderr, "kestro: %s: the name does not say which track it is; add --world L_N\n",
                 options.replay.c_str());
    return nullptr;
  }
  GameConfigDataManager configuration;
  auto* levels = configuration.getGameConfigData()
                     ? configuration.getGameConfigData()->objectForKeyAs<engine::Dictionary>("level")
                     : nullptr;
  int location = 0, level = 0;
  char rest = 0;
  if (!levels || !levels->valueForKey(mode->world_) ||
      std::sscanf(mode->world_.c_str(), "%d_%d%c", &location, &level, &rest) != 2) {
    std::fprintf(stderr, "kestro: %s: the game has no track \"%s\" to replay it on\n", options.replay.c_str(),
                 mode->world_.c_str());
    return nullptr;
  }
  if (level >= 7 && level <= 9) {
    std::fprintf(stderr, "kestro: %s: %s is a cash-bonus level, where no runs are recorded\n", options.replay.c_str(),
                 mode->world_.c_str());
    return nullptr;
  }
  engine::logInfo("replay: %s on %s, %d samples, %.2f s", options.replay.c_str(), mode->world_.c_str(),
                  check.getFrameCount() - 1, static_cast<double>(check.getVehicleFinishTime()));
  return mode;
}

void ReplayMode::start() {
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) return;
  // Fresh options carry the world alone, so a --truck given on the command line has no effect on
  // the replay.
  KestroOptions load;
  load.world = world_;
  loadRequestedWorld(*manager, load);
  follower_ = ReplayFollower::create(bytes_, path_, world_);
  if (engine::Scene* scene = engine::Director::getInstance().getRunningScene(); scene && follower_)
    scene->addChild(follower_);
}

// Works after the director was reset, since follower_ holds a reference of its own. A replay time
// still at -1 is printed as 0.
void ReplayMode::finish() const {
  if (!follower_) return;
  const engine::Vec2 focus = follower_->getFocus();
  std::printf("replay: %s at %.4f s of race time, truck at %.1f,%.1f\n", world_.c_str(),
              std::max(follower_->getReplayTime(), 0.0), static_cast<double>(focus.x), static_cast<double>(focus.y));
}
