#pragma once

#include <chipmunk/chipmunk.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Color.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "physics/ChipmunkHandles.h"
#include "physics/MapPointSink.h"

class GameManagerDelegate;
class KestroSensorAction;

// What the last ground shape or box left behind; the script places the next object from it.
struct PreviousShapeData {
  cpVect startPoint = cpvzero;
  cpVect endPoint = cpvzero;
  float angle = 0.0f;
  cpVect size = cpvzero;
  cpVect spriteAnchorPoint = cpvzero;
  cpShape* lastShape = nullptr;
  cpVect centre = cpvzero;
};

// A hinged box's constraints, driven by the sensors of its action number.
struct TrackAction {
  cpConstraint* angleConstraint = nullptr;
  cpConstraint* slideJoint = nullptr;
  int actionNumber = 0;
};

// The two constraints that pin a box; the physics world owns them.
struct DynamicBoxConstraints {
  cpConstraint* angleConstraint = nullptr;
  cpConstraint* slideJoint = nullptr;
};

// A hinged box as it was laid, for tools that show the world.
struct DynamicBoxRecord {
  cpBody* body = nullptr;
  cpShape* shape = nullptr;
  DynamicBoxConstraints constraints;
  double width = 0, height = 0;
  cpVect hinge = cpvzero;
  float degrees = 0;
};

// Which sensor action a sensor circle fires; the circle's user data.
struct t_sensorLookupNumber {
  int number = 0;
};

// Chipmunk collision types of the world.
enum KestroCollisionType : cpCollisionType {
  kCollisionFrontWheel = 0,
  kCollisionRearWheel = 1,
  kCollisionVehicleTop = 2,
  kCollisionVehicleBottom = 3,
  kCollisionTrack = 4,
  kCollisionSensor = 5,
  kCollisionPickup = 6,
  kCollisionCrashTerrain = 7,
};

// The physics space of the current world and everything laid into it apart from the vehicles.
// It frees what it makes (ground segments, sensor circles, boxes and their constraints); pickup
// circles belong to their pictures and vehicles to themselves, and those owners free their objects
// whether the space is still there or not.
class KestroPhysics : public engine::Node {
public:
  static constexpr int kSubsteps = 12;
  // Numbers of a shape definition or a box, and coordinates of anything laid, beyond which a
  // piece is refused: Chipmunk aborts on a non-finite body state, and nothing real comes close.
  static constexpr double kMaxDefinitionNumber = 1e6;
  static constexpr double kMaxWorldCoordinate = 1e9;

  KestroPhysics();
  ~KestroPhysics() override;

  // The configuration whose "groundObjects" hold the shape definitions.
  void setGameConfigData(engine::Dictionary* config) { config_ = config; }
  engine::Dictionary* getGameConfigData() const { return config_.get(); }
  // The game manager, as sensors and pickups see it.
  void setGameManagerDelegate(GameManagerDelegate* delegate) { delegate_ = delegate; }
  GameManagerDelegate* getGameManagerDelegate() const { return delegate_; }
  // Where sensor markers are drawn (the game's ground batch node).
  void setGroundBatchNode(engine::Node* batch) { groundBatchNode_ = batch; }
  engine::Node* getGroundBatchNode() const { return groundBatchNode_; }

  void reset();
  void destroyPhysicsWorld();
  // Advances by one frame: twice dt of world time in twelve steps.
  void physicsStep(float dt);
  cpSpace* getKestroPhysicsSpace() const { return space_.get(); }

  void chipmunkAddDynamicBody(cpBody* body);
  void chipmunkAddConstraint(cpConstraint* constraint);
  void chipmunkAddShape(cpShape* shape);

  // Turns clockwise by degrees, the sense of node rotation.
  static cpVect rotateVectbyAngle(cpVect v, float degrees);

  // Lays the named shape from the segment end point. On a bad definition nothing is laid and
  // false is returned: the problem goes to *problem when given, to the log otherwise.
  bool addGroundShapes(const std::string& name, cpVect scale, cpVect anchor, float degrees, int collisionType,
                       std::string* problem = nullptr);
  // A box pinned to the world at its hinge; sizes must be positive and every number finite and
  // in range (else nothing is laid; the problem goes to *problem when given, to the log otherwise).
  DynamicBoxConstraints addDynamicBoxShape(cpVect position, engine::Size size, cpVect hinge, float degrees, float,
                                           float, bool springy, bool fromBottom, std::string* problem = nullptr);

  // Where the next piece of ground starts: the top end of the last one laid, or a place set back.
  cpVect getGroundSegmentEndPoint() const { return segmentEndPoint_; }
  void setGroundSegmentEndPoint(cpVect point) { segmentEndPoint_ = point; }
  cpVect getSegmentBottomPoint() const { return segmentBottomPoint_; }
  PreviousShapeData getPreviousShapeData() const { return previous_; }

  void setVehicleStartPoint(cpVect p) { vehicleStartPoint_ = p; }
  cpVect getVehicleStartPoint() const { return vehicleStartPoint_; }
  void setVehicleFinishPoint(cpVect p) {
    vehicleFinishPoint_ = p;
    hasVehicleFinishPoint_ = true;
  }
  cpVect getVehicleFinishPoint() const { return vehicleFinishPoint_; }
  // Whether the world laid a finish point; a race without one cannot be finished.
  bool hasVehicleFinishPoint() const { return hasVehicleFinishPoint_; }
  // Bounds of the centres of everything laid; (+inf, +inf) / (-inf, -inf) while nothing is.
  cpVect getMinWorldCoords() const { return minWorldCoords_; }
  cpVect getMaxWorldCoords() const { return maxWorldCoords_; }

  // Where the outline of what is laid goes while the script records the minimap; none drops it.
  void setMapPointSink(MapPointSink* sink) { mapPointSink_ = sink; }
  void setRecordingMapPoints(bool recording) { recordingMapPoints_ = recording; }

  int createSensorAction();
  KestroSensorAction* getSensorData(int index) const;
  engine::Array* getTrackSensors() const { return trackSensors_.get(); }
  // A sensor circle on the shape just laid; returns its centre.
  cpVect addToPreviousShape(int lookupNumber, float radius, cpVect offset);
  const std::vector<cpShape*>& getSensorShapes() const { return sensorShapes_; }
  const std::vector<cpShape*>& getGroundSegments() const { return groundSegments_; }
  const std::vector<DynamicBoxRecord>& getDynamicBoxes() const { return dynamicBoxes_; }

  void addToTrackActionTheRotaryLimitConstraint(cpConstraint* angleConstraint, cpConstraint* slideJoint,
                                                int actionNumber);
  const std::vector<TrackAction>& getTrackActions() const { return trackActions_; }
  int getTrackActionCount() const { return static_cast<int>(trackActions_.size()); }

  // Registers the collision handlers; once per world, after the world and the truck are in.
  void initCollisionDetection();
  // Set once crash terrain has taken the truck's health; cleared by reset().
  bool getIsVehicleExploded() const { return isVehicleExploded_; }
  void setIsVehicleExploded(bool exploded) { isVehicleExploded_ = exploded; }

private:
  void extendWorldBounds(cpVect centre);
  void reportMapPoint(cpVect point, engine::Color4B colour);
  cpShape* addStaticSegment(cpVect a, cpVect b, int collisionType);
  // The piece just laid (kind 0 ground, 2 box), which the next one is placed from.
  void rememberLaid(int kind, cpVect start, float degrees, cpVect centre, cpShape* shape);
  // Into the space, owned by the world until it is destroyed.
  cpBody* addOwnedBody(cpBody* body);
  cpShape* addOwnedShape(cpShape* shape);
  cpConstraint* addOwnedConstraint(cpConstraint* constraint);

  engine::RefPtr<engine::Dictionary> config_;
  GameManagerDelegate* delegate_ = nullptr;
  engine::Node* groundBatchNode_ = nullptr;
  // First, so that it goes after everything laid into it.
  chipmunk::SpaceOwner space_;
  bool firstShapePending_ = true;
  int lastLaidKind_ = 1;
  float elasticity_ = 0.0f;
  float friction_ = 2.0f;
  cpVect segmentEndPoint_ = cpvzero;
  cpVect segmentBottomPoint_ = cpvzero;
  PreviousShapeData previous_;
  std::vector<cpShape*> sensorShapes_;
  std::vector<cpShape*> groundSegments_;
  std::vector<DynamicBoxRecord> dynamicBoxes_;
  std::vector<std::unique_ptr<t_sensorLookupNumber>> sensorLookups_;
  engine::RefPtr<engine::Array> trackSensors_;
  std::vector<TrackAction> trackActions_;
  cpVect minWorldCoords_;
  cpVect maxWorldCoords_;
  cpVect vehicleStartPoint_ = cpvzero;
  cpVect vehicleFinishPoint_ = cpvzero;
  bool hasVehicleFinishPoint_ = false;
  MapPointSink* mapPointSink_ = nullptr;
  bool recordingMapPoints_ = false;
  bool isVehicleExploded_ = false;
  // What the world laid; declared bodies first so that constraints and shapes go before them.
  std::vector<chipmunk::BodyOwner> ownedBodies_;
  std::vector<chipmunk::ShapeOwner> ownedShapes_;
  std::vector<chipmunk::ConstraintOwner> ownedConstraints_;
};
