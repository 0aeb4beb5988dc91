/*
 * Brings a truck into being with its sound and ghost recorder but without bodies, and later cuts
 * its ties to the game. Other methods reach the game through gameManager(), which may give null,
 * and race(), which gives a reference and expects setRaceContext to have been called.
 * detachFromGame clears what both rely on, so anything that needs the real game, such as saving a
 * ghost, has to come before it.
 */
#include "vehicle/VehicleTruckPhysics.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehicleRaceContext.h"

// The truck's life: creation, what it is handed (game manager, race context), its sound and its ghost.

VehicleTruckPhysics* VehicleTruckPhysics::createWithName(const std::string& name, KestroPhysics* physics) {
  auto* truck = new VehicleTruckPhysics();
  return engine::autoreleaseIfInitialised(truck, truck->initWithName(name, physics));
}

bool VehicleTruckPhysics::initWithName(const std::string& name, KestroPhysics* physics) {
  if (!Node::init()) return false;
  setName(name);
  physics_ = physics;
  space_ = physics ? physics->getKestroPhysicsSpace() : nullptr;
  // Must follow the assignment of physics_: no manager has been set yet, so gameManager() can find
  // one only through the physics world. Without one, the sound is made for truck number 0 and the
  // mode is GameModeNone.
  GameManagerDelegate* manager = gameManager();
  audio_ = VehicleAudio::createWithVehicleNumber(manager ? manager->getSelectedTruckNumber() : 0);
  audio_->setGameManager(manager);
  addChild(audio_);
  flipThreshold_ = kFlipThreshold;
  gameMode_ = manager ? manager->getGameMode() : GameModeNone;
  landMineImpulseMagnitude_ = 100000.0f;
  countSinceFrontWheelStoppedContactingTrack_ = 10;
  countSinceRearWheelStoppedContactingTrack_ = 10;
  countSinceBodyContactingGround_ = 30;
  // No altitude lies below minus infinity, so the limit stays out of reach until
  // setExplodeIfBelowThisAltitude supplies a real one.
  explodeBelowAltitude_ = -std::numeric_limits<float>::infinity();
  setupGhostRecorder();
  return true;
}

VehicleTruckPhysics::~VehicleTruckPhysics() {
  sprites_.reset();
  cleanUpVehiclePhysics();
  stopVehicleEngine();
  ghost_.reset();
}

GameManagerDelegate* VehicleTruckPhysics::gameManager() const {
  if (gameManager_) return gameManager_;
  return physics_ ? physics_->getGameManagerDelegate() : nullptr;
}

// The returned pointers are borrowed: the owners still free the shapes, so the list must not be
// kept beyond them.
std::vector<cpShape*> VehicleTruckPhysics::shapesIn(const std::vector<chipmunk::ShapeOwner>& owners) {
  std::vector<cpShape*> shapes;
  shapes.reserve(owners.size());
  for (const chipmunk::ShapeOwner& owner : owners) shapes.push_back(owner.get());
  return shapes;
}

VehicleRaceContext& VehicleTruckPhysics::race() const {
  ENGINE_ASSERT(raceContext_, "the truck was set up without a race context: call setRaceContext first");
  return raceContext_ ? *raceContext_ : VehicleRaceContext::neutral();
}

void VehicleTruckPhysics::setGameManager(GameManagerDelegate* manager) {
  gameManager_ = manager;
  // Passes on gameManager() instead of the argument, so that a null manager gives the sound the
  // physics world's delegate.
  if (audio_) audio_->setGameManager(gameManager());
}

void VehicleTruckPhysics::cleanup() {
  detachFromGame();
  Node::cleanup();
}

void VehicleTruckPhysics::detachFromGame() {
  stopVehicleEngine();
  gameManager_ = nullptr;
  physics_ = nullptr;
  // The neutral context, unlike null, keeps race() usable without tripping its assertion.
  raceContext_ = &VehicleRaceContext::neutral();
  if (audio_) {
    audio_->setGameManager(nullptr);
    // Drops the function that captured the old race context's raw pointer.
    audio_->setRandomInRange({});
  }
}

void VehicleTruckPhysics::setRaceContext(VehicleRaceContext* context) {
  raceContext_ = context;
  if (audio_ && context)
    audio_->setRandomInRange([context](int min, int max) { return context->getRandWithMinandMax(min, max); });
}

bool VehicleTruckPhysics::raceComplete() const {
  GameManagerDelegate* manager = gameManager();
  return manager && manager->getIsRaceComplete();
}

cpFloat VehicleTruckPhysics::angularVelocityLimitFor(const cpBody* body) const {
  return body == vehicleBody_.get() ? static_cast<cpFloat>(definition_.maxAngularVelocity) : INFINITY;
}

void VehicleTruckPhysics::setRatings(float speed, float power, float health) {
  // Tells a given rating of zero apart from no rating at all.
  ratingsGiven_ = true;
  speedRating_ = speed;
  powerRating_ = power;
  givenHealth_ = health;
}

void VehicleTruckPhysics::stopVehicleEngine() {
  if (audio_) audio_->stopVehicleEngine();
}

void VehicleTruckPhysics::setVehicleAudioMasterVolume(float volume) {
  if (audio_) audio_->setMasterSoundVolume(volume);
}

void VehicleTruckPhysics::setupGhostRecorder() {
  ghost_ = VehicleGhostData::create();
  ghost_->createDetailedRecorder();
}

void VehicleTruckPhysics::startRecordingGhost() {
  if (ghost_) ghost_->setIsRecording(true);
}

void VehicleTruckPhysics::cancelRecordingGhost() {
  if (ghost_) ghost_->cancelRecording();
}

void VehicleTruckPhysics::stopRecordingGhostAndSaveRecording() {
  if (ghostSaved_ || !ghost_) return;
  // Set before the manager is looked up, so a failed attempt also counts and later calls do
  // nothing.
  ghostSaved_ = true;
  GameManagerDelegate* manager = gameManager();
  const std::string world = manager ? manager->getCurrentWorldName() : std::string();
  if (!manager) {
    ghost_->setIsRecording(false);
    engine::logError("ghost %s-10: no game manager to name the truck; not saved", world.c_str());
    return;
  }
  ghost_->saveGhostData(world + "-10", manager->getSelectedTruckNumber());
}
