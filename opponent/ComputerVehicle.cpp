/*
 * Replays a recorded run as a moving truck. Each setup call first loads a run into the ghost data
 * and then dresses the sprites by the truck number found there, so a failed load leaves the
 * sprites as they were. While the ghost data reports that it is playing, an update asks it for the
 * pose at the race time and hands that on to the sprites.
 */
#include "opponent/ComputerVehicle.h"

#include "data/TextUtility.h"
#include "engine/base/Color.h"

namespace {

constexpr int kFastestSlowTruck = 5;

void darken(engine::Sprite* sprite, std::uint8_t opacity) {
  if (!sprite) return;
  sprite->setColor(engine::Color3B::black());
  sprite->setOpacity(opacity);
}

}  // namespace

ComputerVehicle* ComputerVehicle::create() {
  auto* vehicle = new ComputerVehicle();
  return engine::autoreleaseIfInitialised(vehicle, vehicle->init());
}

bool ComputerVehicle::init() {
  if (!Node::init()) return false;
  ghostData_ = VehicleGhostData::create();
  vehicleSprites_ = VehicleTruckSprite::create();
  return ghostData_ && vehicleSprites_;
}

bool ComputerVehicle::setup(const std::string& worldName, int formatNumber, int zOrder) {
  const std::string name = TextUtility::stringWithFormat("comp-%s-%d", worldName.c_str(), formatNumber);
  if (!ghostData_->loadVehicleData(name)) return false;
  // Must follow the load, because the number belongs to the run just read: a run of truck 5 is
  // drawn as 9, one of truck 6 as 10.
  const int drawn = ghostData_->getVehicleNumber() > kFastestSlowTruck ? kComputerVehicleFast : kComputerVehicleSlow;
  if (vehicleSprites_) vehicleSprites_->setupVehicle(drawn, zOrder);
  return true;
}

bool ComputerVehicle::setupGhostVehicle(const std::string& worldName, int formatNumber, int zOrder) {
  const std::string name = TextUtility::stringWithFormat("%s-%d", worldName.c_str(), formatNumber);
  if (!ghostData_->loadVehicleData(name)) return false;
  drawAsGhost(zOrder);
  return true;
}

bool ComputerVehicle::setupGhostVehicleFromFile(const std::string& ghostFile, const std::string& name, int zOrder) {
  if (!ghostData_->loadVehicleDataFromBytes(ghostFile, name)) return false;
  drawAsGhost(zOrder);
  return true;
}

// Black at opacity 155 of 255 is about 61 percent opaque; the suspension parts are fainter, about
// 22 percent at the front and 41 at the rear.
void ComputerVehicle::drawAsGhost(int zOrder) {
  if (!vehicleSprites_) return;
  vehicleSprites_->setupVehicle(ghostData_->getVehicleNumber(), zOrder);
  darken(vehicleSprites_->getVehicleSprite(), 155);
  darken(vehicleSprites_->getFrontWheelSprite(), 155);
  darken(vehicleSprites_->getRearWheelSprite(), 155);
  darken(vehicleSprites_->getFrontVerticalSuspension(), 55);
  darken(vehicleSprites_->getRearVerticalSuspension(), 105);
}

void ComputerVehicle::updateVehicleWithRaceTime(double raceTime) {
  // setVehicleSprites can put null here after init succeeded, so the sprites are tested on each
  // use.
  if (!ghostData_->getIsPlaying() || !vehicleSprites_) return;
  const VehicleGhostRecord pose = ghostData_->getVehicleDataForNextFrame(raceTime);
  vehicleSprites_->updateVehicleSprites(pose.bodyPosition, pose.frontWheelPosition, pose.rearWheelPosition,
                                        pose.bodyAngle, pose.frontWheelAngle, pose.rearWheelAngle,
                                        static_cast<double>(static_cast<float>(pose.time)), engine::Vec2{});
}

// Node::setVisible is not called, so the node's own flag keeps its value.
void ComputerVehicle::setVisible(bool visible) {
  if (vehicleSprites_) vehicleSprites_->setVisible(visible);
}
