/*
 * Holds the settings of one sensor, its marker and the animation that ends it. The action number
 * selects the track entries to change, and the type decides which settings count: the two angles
 * for a turn, the vector for a move, with maxBias used by both. Fill these in first, then add the
 * marker, and call doSensorAction when the sensor is touched.
 */
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}
class KestroPhysics;

// Passed around as plain int; with a value outside this list the trigger changes no joint and
// plays nothing.
enum tSensorActionType : int {
  SensorActionTypeAngle = 1,
  SensorActionTypeMoveBy = 3,
};

// What a track sensor does when the truck first touches it: turn or move the boxes of its action
// number, with a spinning marker picture where the sensor is. Runs at most once.
class KestroSensorAction : public engine::Node {
public:
  static KestroSensorAction* create();
  ~KestroSensorAction() override;

  void setPhysics(KestroPhysics* physics) { physics_ = physics; }
  void setSensorActionType(int type) { sensorActionType = type; }
  int getSensorActionType() const { return sensorActionType; }
  void setActionNumber(int number) { actionNumber = number; }
  int getActionNumber() const { return actionNumber; }
  void setUpdatedMinAngle(double radians) { updatedMinAngle = radians; }
  void setUpdatedMaxAngle(double radians) { updatedMaxAngle = radians; }
  double getUpdatedMinAngle() const { return updatedMinAngle; }
  double getUpdatedMaxAngle() const { return updatedMaxAngle; }
  void setMoveByVect(engine::Vec2 offset) { moveByVect = offset; }
  engine::Vec2 getMoveByVect() const { return moveByVect; }
  // Narrowed to float, so the getter may differ from the given value in the last digits.
  void setMaxBias(double bias) { maxBias = static_cast<float>(bias); }
  float getMaxBias() const { return maxBias; }
  void setSensorPosition(engine::Vec2 position) { sensorPosition = position; }
  engine::Vec2 getSensorPosition() const { return sensorPosition; }
  void setSensorRadius(float radius) { sensorRadius = radius; }
  float getSensorRadius() const { return sensorRadius; }
  // True switches the sensor off before it has run; false lets it run again.
  void setIsActionComplete(bool complete) { isActionComplete = complete; }
  bool getIsActionComplete() const { return isActionComplete; }

  // The marker goes into the physics world's ground batch node.
  void addToSensorAction(const std::string& frameName);
  void addToSensorAction(const std::string& frameName, engine::Node* batch);
  void addToSensorAction(engine::Sprite* marker, engine::Node* batch);
  engine::Sprite* getMarker() const { return marker_.get(); }

  void doSensorAction();

private:
  KestroSensorAction() = default;

  // Not owned, so it must stay valid until the trigger. While null, no joint moves and no sound
  // plays, but the marker still bursts.
  KestroPhysics* physics_ = nullptr;
  int actionNumber = 0;
  int sensorActionType = SensorActionTypeAngle;
  bool isActionComplete = false;
  double updatedMinAngle = 0.0, updatedMaxAngle = 0.0;
  engine::Vec2 moveByVect;
  float maxBias = 0.0f;
  engine::Vec2 sensorPosition;
  float sensorRadius = 0.0f;
  // A counted reference, so the marker stays usable here even after its parent lets go of it.
  engine::RefPtr<engine::Sprite> marker_;
  engine::RefPtr<engine::Action> burst_;
};
