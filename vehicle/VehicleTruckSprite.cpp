/*
 * Draws the truck as up to five sprites, a body, two wheels and two suspension arms, that live in
 * a shared batch node and not under this node. setupVehicle reads the sizes and makes the sprites,
 * which wait off screen until updateVehicleSprites places them from the physics poses. The arms
 * are stretched by the distance between mount and wheel. Because the sprites have another parent,
 * removal and visibility are passed on to them by hand.
 */
#include "vehicle/VehicleTruckSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "vehicle/VehiclePropertyReader.h"

namespace {

// Far outside the picture, so a new sprite is not seen at the origin before its first update.
constexpr float kHidden = -10000.0f;
constexpr int kSuspensionArmFrame = 3;
// Also the last index of the wheel table in wheelNumberForVehicle, which must grow along with it.
constexpr int kLastNumberWithArms = 13;

}  // namespace

VehicleTruckSprite* VehicleTruckSprite::create() {
  auto* sprite = new VehicleTruckSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->init());
}

bool VehicleTruckSprite::init() {
  if (!Node::init()) return false;
  // Leans to 10 degrees and back in 0.3 seconds; three rounds take 0.9 seconds and end with the
  // body straight.
  auto* shudder =
      engine::Sequence::create(engine::SkewTo::create(0.15f, 0.0f, 10.0f), engine::SkewTo::create(0.15f, 0.0f, 0.0f));
  bodySkewAction_ = engine::Repeat::create(shudder, 3);
  return true;
}

VehicleTruckSprite::~VehicleTruckSprite() {
  if (batchNode_) {
    for (engine::Sprite* sprite : {vehicleSprite_.get(), frontWheelSprite_.get(), rearWheelSprite_.get(),
                                   frontVerticalSuspension_.get(), rearVerticalSuspension_.get()})
      if (sprite && sprite->getParent() == batchNode_) batchNode_->removeChild(sprite, true);
  }
}

int VehicleTruckSprite::wheelNumberForVehicle(int vehicleNumber) {
  // Several trucks share a wheel picture: 6, 7, 8 and 10 use number 5, and 11 uses 10. A number
  // outside the table is its own wheel number.
  static constexpr int kWheels[] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 4, 5, 10, 2, 0};
  if (vehicleNumber >= 0 && vehicleNumber <= kLastNumberWithArms) return kWheels[vehicleNumber];
  return vehicleNumber;
}

void VehicleTruckSprite::setupVehicle(int vehicleNumber, int zOrder) {
  if (!batchNode_) engine::logError("truck %d: no vehiclesBatchNode, its pictures are not made", vehicleNumber);
  // Comes before the wheels are scaled below, which needs the radii read here.
  loadVehiclePropertiesForVehicleNumber(vehicleNumber);
  setVehicleBodySpriteNumberzOrder(vehicleNumber, zOrder);
  if (vehicleSprite_) {
    vehicleSprite_->setScaleX(0.6f);
    vehicleSprite_->setScaleY(0.9f);
  }
  const int wheel = wheelNumberForVehicle(vehicleNumber);
  setVehicleFrontWheelSpriteNumberzOrder(wheel, zOrder);
  setVehicleRearWheelSpriteNumberzOrder(wheel, zOrder);
  if (vehicleNumber <= kLastNumberWithArms) setVehicleVerticalSuspensionSpriteNumberzOrder(kSuspensionArmFrame, zOrder);
  for (engine::Sprite* arm : {frontVerticalSuspension_.get(), rearVerticalSuspension_.get()}) {
    if (!arm) continue;
    // A point near the arm's right end, at half its height. poseArm puts this point on the wheel
    // centre, and the arm turns and stretches about it.
    arm->setAnchorPoint({0.9f, 0.5f});
    arm->setScaleY(1.5f);
  }
  const auto scaleWheel = [](engine::Sprite* wheelSprite, float radius) {
    if (!wheelSprite) return;
    const float width = wheelSprite->getContentSize().width;
    // Makes the picture as wide as the physical wheel: radius 24 with a picture 96 wide gives a
    // scale of 0.5.
    if (width > 0) wheelSprite->setScale(2.0f * radius / width);
  };
  scaleWheel(frontWheelSprite_.get(), frontWheelRadius_);
  scaleWheel(rearWheelSprite_.get(), rearWheelRadius_);
}

void VehicleTruckSprite::loadVehiclePropertiesForVehicleNumber(int vehicleNumber) {
  VehiclePropertyReader read(VehiclePropertyReader::entryFor(config_.get(), vehicleNumber));
  frontWheelRadius_ = read.number("wheels", "frontWheelRadius");
  rearWheelRadius_ = read.number("wheels", "rearWheelRadius");
  frontSuspensionMountOffset_ = {read.number("wheels", "frontSuspensionMountOffsetOnVehicle_x"),
                                 read.number("wheels", "frontSuspensionMountOffsetOnVehicle_y")};
  rearSuspensionMountOffset_ = {read.number("wheels", "rearSuspensionMountOffsetOnVehicle_x"),
                                read.number("wheels", "rearSuspensionMountOffsetOnVehicle_y")};
  frontSuspensionMinimumScale_ = read.number("graphics", "frontSuspensionMinimumScale");
  rearSuspensionMinimumScale_ = read.number("graphics", "rearSuspensionMinimumScale");
  frontSuspensionDynamicScaleFactor_ = read.number("graphics", "frontSuspensionSpriteDynamicScaleFactor");
  rearSuspensionDynamicScaleFactor_ = read.number("graphics", "rearSuspensionSpriteDynamicScaleFactor");
  // Asked once after all the reads, so a bad entry costs one message and not the whole truck.
  if (!read.ok())
    engine::logError("vehicles/%d/%s is missing or not a number; the truck's pictures use 0 for it", vehicleNumber,
                     read.problem().c_str());
}

engine::Sprite* VehicleTruckSprite::makeSprite(const char* format, int number, int zOrder) {
  char name[64];
  std::snprintf(name, sizeof name, format, number);
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
  // The sprite members may therefore be null, and the code that uses them tests for it.
  if (!sprite) return nullptr;
  if (batchNode_) batchNode_->addChild(sprite, zOrder);
  sprite->setPosition({kHidden, kHidden});
  return sprite;
}

void VehicleTruckSprite::setVehicleBodySpriteNumberzOrder(int number, int zOrder) {
  // One below the wheels, with the arms one lower again, so the wheels cover the body and the body
  // covers the arms.
  vehicleSprite_ = makeSprite("vehicleBody%d.png", number, zOrder - 1);
}

void VehicleTruckSprite::setVehicleFrontWheelSpriteNumberzOrder(int number, int zOrder) {
  frontWheelSprite_ = makeSprite("wheel%d.png", number, zOrder);
}

void VehicleTruckSprite::setVehicleRearWheelSpriteNumberzOrder(int number, int zOrder) {
  rearWheelSprite_ = makeSprite("wheel%d.png", number, zOrder);
}

void VehicleTruckSprite::setVehicleVerticalSuspensionSpriteNumberzOrder(int number, int zOrder) {
  frontVerticalSuspension_ = makeSprite("verticalSuspensionArm%d.png", number, zOrder - 2);
  rearVerticalSuspension_ = makeSprite("verticalSuspensionArm%d.png", number, zOrder - 2);
}

void VehicleTruckSprite::updateVehicleSprites(engine::Vec2 bodyPosition, engine::Vec2 frontWheelPosition,
                                              engine::Vec2 rearWheelPosition, float bodyAngle, float frontWheelAngle,
                                              float rearWheelAngle, double, engine::Vec2) {
  if (vehicleSprite_) {
    vehicleSprite_->setPosition(bodyPosition);
    vehicleSprite_->setRotation(bodyAngle);
  }
  if (frontWheelSprite_) {
    frontWheelSprite_->setPosition(frontWheelPosition);
    frontWheelSprite_->setRotation(frontWheelAngle);
  }
  if (rearWheelSprite_) {
    rearWheelSprite_->setPosition(rearWheelPosition);
    rearWheelSprite_->setRotation(rearWheelAngle);
  }
  // The arms come last because poseArm reads the new places of the body and wheel sprites; called
  // earlier it would measure last frame's. The angles lie 10 degrees to either side of a right
  // angle to the body.
  poseArm(frontVerticalSuspension_.get(), frontSuspensionMountOffset_, frontWheelSprite_.get(), frontWheelPosition,
          frontSuspensionMinimumScale_, frontSuspensionDynamicScaleFactor_, bodyAngle + 80.0f);
  poseArm(rearVerticalSuspension_.get(), rearSuspensionMountOffset_, rearWheelSprite_.get(), rearWheelPosition,
          rearSuspensionMinimumScale_, rearSuspensionDynamicScaleFactor_, bodyAngle + 100.0f);
}

// Stretches one arm to the distance from its mount on the body to the wheel. The rotation is given
// by the caller and is not aimed at the mount, so only the length follows the suspension.
void VehicleTruckSprite::poseArm(engine::Sprite* arm, engine::Vec2 mountOffset, engine::Sprite* wheel,
                                 engine::Vec2 wheelPosition, float minimumScale, float dynamicFactor, float rotation) {
  if (!arm || !vehicleSprite_ || !wheel) return;
  engine::Node* layer = worldLayer_.layer;
  float scale = worldLayer_.followLayerScale && layer ? layer->getScale() : worldLayer_.scale;
  // Without a world layer the wheels live in the batch node's space.
  if (!layer) layer = wheel->getParent();
  // Written as a negated comparison so that NaN is caught too; the scale is a divisor below.
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  const engine::Vec2 anchor = vehicleSprite_->getAnchorPointInPoints();
  // Mount and wheel sit under different parents, so both are taken to world space before they are
  // compared.
  const engine::Vec2 mount = vehicleSprite_->convertToWorldSpace({anchor.x + mountOffset.x, anchor.y + mountOffset.y});
  const engine::Vec2 wheelPoint = layer ? layer->convertToWorldSpace(wheel->getPosition()) : wheel->getPosition();
  // Dividing by the layer's scale keeps zoom out of the length. A world distance of 60 at scale
  // 0.5 is 120; with an arm 100 wide s is 1.2, and a dynamic factor of 0.9 makes the final scale
  // 1.08.
  const float dx = (mount.x - wheelPoint.x) / scale;
  const float dy = (mount.y - wheelPoint.y) / scale;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float width = arm->getContentSize().width;
  float s = width > 0 ? length / width : 0.0f;
  // The minimum applies before the dynamic factor, so the smallest scale drawn is the product of
  // the two.
  s = std::max(s, minimumScale);
  arm->setPosition(wheelPosition);
  arm->setRotation(rotation);
  arm->setScaleX(s * dynamicFactor);
}

void VehicleTruckSprite::runBodySkewAction() {
  if (!vehicleSprite_ || !bodySkewAction_) return;
  // The one stored action is used again for each crash, so a shudder still running has to be
  // stopped before it starts afresh.
  vehicleSprite_->stopAllActions();
  vehicleSprite_->runAction(bodySkewAction_.get());
}

void VehicleTruckSprite::setVisible(bool visible) {
  Node::setVisible(visible);
  // Hiding this node does not reach the sprites, since they are children of the batch node.
  for (engine::Sprite* sprite : {vehicleSprite_.get(), frontWheelSprite_.get(), rearWheelSprite_.get(),
                                 frontVerticalSuspension_.get(), rearVerticalSuspension_.get()})
    if (sprite) sprite->setVisible(visible);
}
