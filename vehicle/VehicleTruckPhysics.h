#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "ghost/VehicleGhostData.h"
#include "physics/ChipmunkHandles.h"
#include "physics/VehicleCollisionTarget.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleTruckDefinition.h"
#include "vehicle/VehicleTruckSprite.h"

class GameManagerDelegate;
class KestroPhysics;
class VehicleRaceContext;
class VehicleTruckPhysicsDelegate;

// The player's truck: a chassis and two wheels joined by groove joints, springs and motors in the
// physics world's space, driven once per frame by updateVehicle.
class VehicleTruckPhysics final : public engine::Node, public VehicleCollisionTarget {
public:
  static constexpr float kFlipThreshold = 3.4557519f;  // 1.1 pi

  static VehicleTruckPhysics* createWithName(const std::string& name, KestroPhysics* physics);
  bool initWithName(const std::string& name, KestroPhysics* physics);
  ~VehicleTruckPhysics() override;

  // Builds nothing (one log line) when the truck's entry is missing or unusable.
  void setupVehicle(int vehicleNumber, cpVect startPoint, int zOrder);
  // Why truck n's entry in the configuration cannot be built ("vehicles/3/mass/rearWheel is 0,
  // outside 0.01 .. 1e+06"), or empty when it can: the checks setupVehicle makes of it.
  static std::string problemWithVehicleEntry(engine::Dictionary* config, int vehicleNumber);
  bool loadVehiclePropertiesForVehicleNumber(int vehicleNumber);
  void initializeSpritesForVehicleNumberwithZOrder(int vehicleNumber, int zOrder);
  void setSpeedGovernorPercentOfMax(float rating);
  void setPowerGovernorPercentOfMax(float rating);
  void cleanUpVehiclePhysics();

  // Where the truck looks things up; the manager defaults to the physics world's delegate.
  void setGameManager(GameManagerDelegate* manager);
  // Required before setupVehicle (the game's race, or VehicleRaceContext::neutral()).
  void setRaceContext(VehicleRaceContext* context);
  VehicleRaceContext* getRaceContext() const { return raceContext_; }
  // Lets go of the game that built it (its sound, race context and physics world), which may go
  // away before the truck does; the engine sound stops first. Done when the truck is cleaned up.
  void detachFromGame();
  void cleanup() override;
  void setRatings(float speed, float power, float health);
  void setVehicleSpriteBatchNode(engine::Node* batch) { spriteBatchNode_ = batch; }
  // Handed on to the sprites the truck makes (VehicleWorldLayer).
  void setGameWorldLayer(engine::Node* layer, float scale) { worldLayer_.set(layer, scale); }
  void setGameWorldLayer(engine::Node* layer) { worldLayer_.follow(layer); }

  void setDelegate(VehicleTruckPhysicsDelegate* delegate) { delegate_ = delegate; }
  void setGameMode(int mode) { gameMode_ = mode; }
  int getGameMode() const { return gameMode_; }
  void setRaceFinishPoint(cpVect point) { raceFinishPoint_ = point; }
  cpVect getRaceFinishPoint() const { return raceFinishPoint_; }
  cpBody* getVehicleBody() const { return vehicleBody_.get(); }
  cpBody* getFrontWheelBody() const { return frontWheelBody_.get(); }
  cpBody* getRearWheelBody() const { return rearWheelBody_.get(); }
  cpShape* getFrontWheelShape() const { return frontWheelShape_.get(); }
  cpShape* getRearWheelShape() const { return rearWheelShape_.get(); }
  std::vector<cpShape*> getTopShapes() const { return shapesIn(topShapes_); }
  std::vector<cpShape*> getBottomShapes() const { return shapesIn(bottomShapes_); }
  // Front groove, front spring, rear groove, rear spring, front motor, rear motor; null once exploded.
  cpConstraint* getFrontGroove() const { return frontGroove_.get(); }
  cpConstraint* getRearGroove() const { return rearGroove_.get(); }
  cpConstraint* getFrontSpring() const { return frontSpring_.get(); }
  cpConstraint* getRearSpring() const { return rearSpring_.get(); }
  cpConstraint* getFrontMotor() const { return frontMotor_.get(); }
  cpConstraint* getRearMotor() const { return rearMotor_.get(); }
  VehicleTruckSprite* getVehicleSprites() const { return sprites_.get(); }
  void setVehicleSprites(VehicleTruckSprite* sprites) { sprites_ = sprites; }
  VehicleAudio* getVehicleAudio() const { return audio_; }
  VehicleGhostData* getGhostRecorder() const { return ghost_.get(); }
  float getLandMineImpulseMagnitude() const override { return landMineImpulseMagnitude_; }
  int getVehicleNumber() const { return vehicleNumber_; }
  cpVect getStartPoint() const { return startPoint_; }
  int getUpdateCount() const { return updateCount_; }

  float getMaxAngularVelocity() const { return definition_.maxAngularVelocity; }
  float getCurrentWheelTorque() const { return currentWheelTorque_; }
  float getCurrentMaxWheelRate() const { return currentMaxWheelRate_; }
  float getCoastingWheelTorque() const { return definition_.coastingWheelTorque; }
  float getFrontRestLength() const { return frontRestLength_; }
  float getRearRestLength() const { return rearRestLength_; }

  void stopVehicleEngine();
  void setVehicleAudioMasterVolume(float volume);
  void setupGhostRecorder();
  void startRecordingGhost();
  void cancelRecordingGhost();
  void stopRecordingGhostAndSaveRecording();

  // The control law, once per frame.
  void updateVehicle(float dt);

  void setGasOn(bool on) { gasOn_ = on; }
  bool getGasOn() const { return gasOn_; }
  void setBrakeOn(bool on) { brakeOn_ = on; }
  bool getBrakeOn() const { return brakeOn_; }
  void setBrakeNoReverseOn(bool on) { brakeNoReverseOn_ = on; }
  bool getBrakeNoReverseOn() const { return brakeNoReverseOn_; }
  void setTiltTruckValue(float tilt) { tilt_ = tilt; }
  float getTiltTruckValue() const { return tilt_; }

  void setIsFinishedRace(bool finished) { finishedRace_ = finished; }
  bool getIsFinishedRace() const { return finishedRace_; }
  void setExplodeIfBelowThisAltitude(float altitude) { explodeBelowAltitude_ = altitude; }
  void setVehicleHealthToPercent(float percent) override { vehicleHealth_ = percent; }
  float getVehicleHealth() const { return vehicleHealth_; }
  bool getIsVehicleExploded() const { return exploded_; }
  std::uint64_t getFrontFlipCountCurrentTrack() const { return frontFlipCount_; }
  std::uint64_t getBackFlipCountCurrentTrack() const { return backFlipCount_; }
  void updateFlipStatistics();

  void setForceOfLastCrash(float force) override { forceOfLastCrash_ = force; }
  float getForceOfLastCrash() const { return forceOfLastCrash_; }
  int getCountSinceBodyContactingGround() const override { return countSinceBodyContactingGround_; }
  void setCountSinceBodyContactingGround(int count) override { countSinceBodyContactingGround_ = count; }
  void setCountSinceFrontWheelStoppedContactingTrack(int count) override {
    countSinceFrontWheelStoppedContactingTrack_ = count;
  }
  int getCountSinceFrontWheelStoppedContactingTrack() const { return countSinceFrontWheelStoppedContactingTrack_; }
  // A race truck at rest where no input moves it on is wrecked, so the player never waits with the
  // clock running. Off its wheels (roof, tail, nose, belly across a gap) the balance torque cannot
  // lift it against its own weight: wrecked after this long at rest.
  static constexpr float kRestOffWheelsSeconds = 2.0f;
  // On its wheels but held fast with a pedal pressed (wedged in a gap, against a ramp face or a
  // shut gate): a little longer, for the player to rock it free.
  static constexpr float kStalledOnWheelsSeconds = 3.0f;
  // A wheel that touched the track within this many frames stands on it.
  static constexpr int kStandingWheelFrames = 5;
  float getSecondsAtRestOffWheels() const { return secondsAtRestOffWheels_; }
  float getSecondsStalledOnWheels() const { return secondsStalledOnWheels_; }
  void setCountSinceRearWheelStoppedContactingTrack(int count) override {
    countSinceRearWheelStoppedContactingTrack_ = count;
  }
  int getCountSinceRearWheelStoppedContactingTrack() const { return countSinceRearWheelStoppedContactingTrack_; }

  void addHealthPercentage(float percent) override;
  void applySpeedBoostPercentageforDuration(float percent, float seconds) override;
  void applyPowerBoostPercentageforDuration(float percent, float seconds) override;
  bool getIsSpeedBoostActive() const { return speedBoost_.active; }
  bool getIsPowerBoostActive() const { return powerBoost_.active; }
  // The percentages of the boosts last taken (0 before any).
  float getLastSpeedBoost() const { return speedBoost_.last; }
  float getLastPowerBoost() const { return powerBoost_.last; }

  void updateFlipCounter();
  void explodeVehicle();
  void endSpeedBoost(float dt);
  void endPowerBoost(float dt);
  void playExplosionDelayedSound(float dt);

  // The chassis's angular velocity limit; the wheels have none.
  cpFloat angularVelocityLimitFor(const cpBody* body) const override;

  // Bounds of the truck's motion that Chipmunk can be trusted with (its values: VehicleTruckDefinition).
  static constexpr double kMaxBodySpeed = 1e6, kMaxBodySpin = 1e5;
  // A body's motion went out of bounds inside the physics step; the truck explodes next update.
  void noteBlownUp() { blownUp_ = true; }
  bool getIsBlownUp() const { return blownUp_; }

private:
  static constexpr float kPi = 3.14159265358979f;

  VehicleTruckPhysics() = default;
  GameManagerDelegate* gameManager() const;
  static std::vector<cpShape*> shapesIn(const std::vector<chipmunk::ShapeOwner>& owners);
  VehicleRaceContext& race() const;
  bool raceComplete() const;
  static cpVect vect(VehicleTruckDefinition::Point p) { return cpv(p.x, p.y); }
  // The definition of truck n, or nothing (one log line) when it is missing or unusable.
  bool readDefinition(int vehicleNumber);
  // What keeps a parsed definition of truck n from being built, or empty.
  static std::string problemWithDefinition(const VehicleTruckDefinition& definition, int vehicleNumber);
  static double chassisMomentOf(const VehicleTruckDefinition& definition);
  bool takeRatings();
  // Clears velocities a blow-up left non-finite; between steps only.
  void mendBlownUpBodies();
  void buildBodiesAndShapes(cpVect start, double chassisMoment);
  void buildConstraints();
  void removeConstraints();
  void updateChassisTorque();
  void updateRestRules(float dt);
  void updateMotors(float targetRate);
  void updateSprites(float dt);
  // A boost scales one governed value for a while, one at a time; speed and power each have one.
  struct TimedBoost {
    bool active = false;
    float last = 0, saved = 0;  // the percent last taken, the value it scaled
  };
  struct BoostKind;
  static const BoostKind kSpeedBoost, kPowerBoost;
  void startBoost(TimedBoost& boost, const BoostKind& kind, float percent, float seconds);
  void finishBoost(TimedBoost& boost, const BoostKind& kind);

  KestroPhysics* physics_ = nullptr;
  cpSpace* space_ = nullptr;
  GameManagerDelegate* gameManager_ = nullptr;
  VehicleRaceContext* raceContext_ = nullptr;
  VehicleTruckPhysicsDelegate* delegate_ = nullptr;
  engine::RefPtr<engine::Dictionary> config_;
  engine::RefPtr<VehicleTruckSprite> sprites_;
  VehicleAudio* audio_ = nullptr;  // child node
  engine::RefPtr<VehicleGhostData> ghost_;
  engine::Node* spriteBatchNode_ = nullptr;
  VehicleWorldLayer worldLayer_;

  // Bodies first: members go in reverse order, so constraints and shapes leave the space before them.
  chipmunk::BodyOwner vehicleBody_, frontWheelBody_, rearWheelBody_;
  chipmunk::ShapeOwner frontWheelShape_, rearWheelShape_;
  std::vector<chipmunk::ShapeOwner> topShapes_, bottomShapes_;
  chipmunk::ConstraintOwner frontGroove_, rearGroove_, frontSpring_, rearSpring_, frontMotor_, rearMotor_;

  // Configuration: the truck's entry as read, with its chassis circles.
  VehicleTruckDefinition definition_;

  // Derived.
  float frontRestLength_ = 0, rearRestLength_ = 0;
  float currentWheelTorque_ = 0, currentMaxWheelRate_ = 0;
  TimedBoost speedBoost_, powerBoost_;

  bool blownUp_ = false;
  bool ratingsGiven_ = false;
  float speedRating_ = 0, powerRating_ = 0, givenHealth_ = 0;

  // Driving state.
  bool gasOn_ = false, brakeOn_ = false, brakeNoReverseOn_ = false;
  float tilt_ = 0;
  float motorRateStep_ = 0;
  float vehicleHealth_ = 0;
  float forceOfLastCrash_ = 0;
  int countSinceBodyContactingGround_ = 30;
  int countSinceFrontWheelStoppedContactingTrack_ = 10;
  int countSinceRearWheelStoppedContactingTrack_ = 10;
  float explodeBelowAltitude_ = 0;
  cpVect raceFinishPoint_ = cpvzero;
  bool finishedRace_ = false, exploded_ = false;
  bool ghostSaved_ = false, finishStopDone_ = false, flipStatisticsDone_ = false;
  bool flipTracking_ = false;
  float flipReferenceAngle_ = 0, currentBodyAngle_ = 0, flipThreshold_ = 0;
  std::uint64_t frontFlipCount_ = 0, backFlipCount_ = 0;
  float landMineImpulseMagnitude_ = 0;
  int gameMode_ = 0;
  int vehicleNumber_ = 0;
  cpVect startPoint_ = cpvzero;
  int updateCount_ = 0;
  bool warnedBadTorque_ = false;
  float secondsAtRestOffWheels_ = 0;
  float secondsStalledOnWheels_ = 0;
};
