#pragma once

#include <memory>
#include <string>

#include "app/KestroOptions.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

class ComputerVehicle;
class KestroGameManager;
class VehicleTruckPhysics;

// Drives the recorded truck of a ghost file by the race clock in a race of its world and keeps
// the view on it: the camera, the minimap and the background follow the run, the HUD's timer
// and the pause menu work as in a race, the player's own truck stays parked and unseen and the
// race's opponents are hidden. At the run's finish time the run and the clock stop, and retry
// and menu are offered. Runs after the game manager's update each frame.
class ReplayFollower final : public engine::Node {
public:
  static ReplayFollower* create(const std::string& bytes, const std::string& path, const std::string& world);
  void update(float dt) override;

  // The replayed truck's place between its wheels; (0, 0) before the race starts.
  engine::Vec2 getFocus() const { return focus_; }
  double getReplayTime() const { return replayTime_; }
  // The run reached its finish time; retry and menu are offered a moment later.
  bool getIsEnded() const { return ended_; }
  bool getIsEndOffered() const { return endOffered_; }

private:
  bool rebuild(KestroGameManager& manager);
  void hideTheRace(KestroGameManager& manager, VehicleTruckPhysics* truck);
  void follow(KestroGameManager& manager, float dt);

  std::string bytes_, path_, world_;
  engine::RefPtr<ComputerVehicle> vehicle_;
  VehicleTruckPhysics* racingTruck_ = nullptr;  // the world load it was built for
  double replayTime_ = -1;
  bool ended_ = false, endOffered_ = false;
  engine::Vec2 focus_;
  float speed_ = 0;
  float zoom_ = 0.5f;
};

// `kestro --replay GHOSTFILE [--world W]`.
class ReplayMode {
public:
  // Reads the file and finds its world before a window opens; null, with the one line said, when
  // the file is no ghost or its world is unknown. The asset and data folders must be set up.
  static std::unique_ptr<ReplayMode> prepare(const KestroOptions& options);
  // After the game's first frame: loads the world and starts following the run.
  void start();
  // Said when kestro ends: where the run stood.
  void finish() const;
  const std::string& getWorld() const { return world_; }
  ReplayFollower* getFollower() const { return follower_.get(); }

private:
  std::string bytes_, path_, world_;
  engine::RefPtr<ReplayFollower> follower_;
};
