#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

// Placeholder for the run recorder: the operations the truck calls; it records nothing yet.
class VehicleGhostData final : public engine::Node {
 public:
  static VehicleGhostData* create() {
    auto* ghost = new VehicleGhostData();
    return engine::autoreleaseIfInitialised(ghost, ghost->init());
  }

  void createDetailedRecorder() { recording_ = false; }
  void setIsRecording(bool recording) { recording_ = recording; }
  bool getIsRecording() const { return recording_; }
  void updateVehicleRecorder(engine::Vec2, engine::Vec2, engine::Vec2, float, float, float, double) {}
  void saveGhostData(const std::string&) { recording_ = false; }
  void cancelRecording() { recording_ = false; }
  // The finish time of the recorded run, in seconds; no recording is ever loaded yet.
  float getVehicleFinsihTime() const { return 0.0f; }

 private:
  bool recording_ = false;
};
