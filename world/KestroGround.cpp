/*
 * Lays the visible track into one batch node and, for shapes, boxes and pickups, the matching
 * physics. The physics world comes first for a ground shape: its record of the previous shape then
 * gives the picture's position, anchor and angle, and the extent of the earth fill below. Boxes
 * and their covers follow a physics body instead, while start lights and the finish flag are plain
 * pictures. The physics and batch node are set from outside before anything is laid, and reset
 * empties the batch and drops the references to lights and flag.
 */
#include "world/KestroGround.h"

#include <cmath>

#include "engine/base/Log.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/SpriteFrameCache.h"
#include "physics/KestroCollectableSprite.h"
#include "physics/KestroPhysicsSprite.h"
#include "physics/Units.h"

using namespace engine;

namespace {
// The fill lies one step behind the pieces so that they cover its top edge; box covers lie one
// step in front of the boxes, and pickups in front of all of these.
constexpr int kGroundZ = 1000;
constexpr int kGroundFillZ = 999;
// The ground under the road reaches this far below it: past the bottom of the view at the widest
// race zoom, wherever the camera holds the road.
constexpr float kGroundFillDepth = 3600.0f;
constexpr const char* kGroundFillFrame = "groundFill.png";
constexpr int kBoxCoverZ = 1001;
constexpr int kPickupZ = 1100;

}  // namespace

// The batch node is shared and can outlive this object, so the pictures are taken out of it here.
KestroGround::~KestroGround() { removeAllGroundSpritesFromLayer(); }

void KestroGround::addToBatch(Node* node, int z) {
  if (batch_ && node) batch_->addChild(node, z);
}

void KestroGround::reset() {
  removeAllGroundSpritesFromLayer();
  for (auto& light : redLights_) light.reset();
  greenLight_.reset();
  startLightAssembly_.reset();
  finishFlag_.reset();
  drawCustomGLUnderShape_ = false;
  customGLColorTop_ = customGLColorBottom_ = Color4B{255, 255, 255, 255};
}

// Empties the whole batch node, so a child that other code put there goes as well. The physics
// shapes are not touched.
void KestroGround::removeAllGroundSpritesFromLayer() {
  if (batch_) batch_->removeAllChildrenWithCleanup(true);
}

bool KestroGround::addGroundShape(const std::string& shapeName, const std::string& frame, Vec2 scale, Vec2 anchor,
                                  float degrees, int collisionType, std::string* problem) {
  // The physics goes first, because the picture is placed from the previous-shape data. A frame
  // that is missing afterwards still gives true: the road is then solid but has no picture.
  if (!physics_ || !physics_->addGroundShapes(shapeName, units::toPhysics(scale), units::toPhysics(anchor), degrees,
                                              collisionType, problem))
    return false;
  addToCurrentGroundShapeTheSpritewithScale(frame, scale);
  return true;
}

void KestroGround::addToCurrentGroundShapeTheSpritewithScale(const std::string& frame, Vec2 scale) {
  // Reads the shape laid last, so no other shape may be laid between the physics call and this
  // one. Physics must be set.
  const PreviousShapeData prev = physics_->getPreviousShapeData();
  Sprite* picture = Sprite::createWithSpriteFrameName(frame);
  if (!picture) return;
  addToBatch(picture, kGroundZ);
  picture->setAnchorPoint(units::toPicture(prev.spriteAnchorPoint));
  picture->setScale(scale.x, scale.y);
  picture->setPosition(units::toPicture(prev.startPoint));
  picture->setRotation(prev.angle);
  addGroundFillUnderCurrentShape(frame);
}

KestroGround::GroundFill KestroGround::groundFillForFrame(const std::string& frame) {
  // Road pieces stand on ground that follows their surface; ramps stand level on the ground at their
  // low end (their curved face would show the fill); planks and boxes span open air.
  if (frame.rfind("road", 0) == 0) return GroundFill::UnderSurface;
  if (frame == "kickerRamp.png" || frame == "landingRamp.png") return GroundFill::LevelAtLowEnd;
  // A frame name not matched above gets no fill, so a new ground-standing piece needs a "road"
  // prefix or an entry here.
  return GroundFill::None;
}

void KestroGround::addGroundFillUnderCurrentShape(const std::string& frame) {
  const GroundFill kind = groundFillForFrame(frame);
  if (kind == GroundFill::None || !SpriteFrameCache::getInstance().getSpriteFrameByName(kGroundFillFrame)) return;
  const PreviousShapeData prev = physics_->getPreviousShapeData();
  // The surface runs from the first vertex to the far end, which the physics world keeps 20 units short.
  const cpVect start = prev.startPoint;
  const cpVect along = cpvsub(prev.endPoint, start);
  const double length = cpvlength(along);
  if (length <= 0.0) return;
  // Adds the missing 20 units along the surface's own direction. For a surface of (300, 400) the
  // length is 500, so the end moves by (12, 16). The zero-length return above protects this
  // division.
  cpVect end = cpvadd(prev.endPoint, cpvmult(along, 20.0 / length));
  cpVect left = start;
  if (kind == GroundFill::LevelAtLowEnd) {
    // With both ends at the lower height the fill's top is level, and the skew computed below
    // becomes 0.
    const double low = std::min(start.y, end.y);
    left = cpv(start.x, low);
    end = cpv(end.x, low);
  }
  const double width = end.x - left.x;
  // A piece that runs straight up or back to the left has no width to fill.
  if (width <= 0.0) return;
  Sprite* fill = Sprite::createWithSpriteFrameName(kGroundFillFrame);
  if (!fill) return;
  const Size content = fill->getContentSize();
  const float scaleY = kGroundFillDepth / content.height;
  // Anchored at the top left corner, so the fill hangs down from the start of the surface.
  fill->setAnchorPoint({0.0f, 1.0f});
  fill->setPosition(units::toPicture(left));
  fill->setScale(static_cast<float>(width / content.width), scaleY);
  // Skewed, not turned, so its sides stay upright while its top follows the surface.
  fill->setSkewY(static_cast<float>(std::atan((end.y - left.y) / (scaleY * content.width)) * units::kDegreesPerRadian));
  addToBatch(fill, kGroundFillZ);
}

DynamicBoxConstraints KestroGround::addDynamicBoxShape(const std::string& frame, Vec2 scale, Vec2 position,
                                                       float degrees, Vec2 hinge, bool springy, bool fromBottom,
                                                       std::string* problem) {
  KestroPhysicsSprite* picture = KestroPhysicsSprite::createWithSpriteFrameName(frame);
  if (!picture || !physics_) {
    if (problem) *problem = "no such sprite frame, so the box has no size";
    return {};
  }
  picture->setDrawObjectControlType(DrawObjectControlBodyPosition);
  const Size content = picture->getContentSize();
  // The solid box is 5% smaller than its picture: a frame 200 wide at scale 2 is drawn 400 wide
  // but collides as 380.
  const float w = static_cast<float>(content.width * 0.95) * scale.x;
  const float h = static_cast<float>(content.height * 0.95) * scale.y;
  const DynamicBoxConstraints pair = physics_->addDynamicBoxShape(
      units::toPhysics(position), Size(w, h), units::toPhysics(hinge), degrees, 0, 0, springy, fromBottom, problem);
  // Without a slide joint the box was not laid; returning before addToBatch keeps a picture
  // without a body off the track.
  if (!pair.slideJoint) return pair;
  addToBatch(picture, kGroundZ);

  cpShape* box = physics_->getPreviousShapeData().lastShape;
  cpBody* body = cpShapeGetBody(box);
  // Lets code that holds only the physics shape find its picture.
  cpShapeSetUserData(box, picture);
  // The physics world frees the box with the world; the picture only follows it.
  picture->setDoesSpriteOwnBody(false);
  picture->setPhysicsBody(body);
  picture->setScale(scale.x, scale.y);
  picture->update(0);

  if (KestroPhysicsSprite* cover = KestroPhysicsSprite::createWithSpriteFrameName("manHoleCover.png")) {
    cover->setName("manHoleCover.png");
    addToBatch(cover, kBoxCoverZ);
    cover->setDoesSpriteOwnBody(false);
    cover->setScale(1.5f);
    cover->setPhysicsBody(body);
    cover->setDrawObjectControlType(DrawObjectControlBodyOffset);
    // hinge.x is a fraction of the box width from its left edge, while the body's origin is its
    // middle. With w = 380 and hinge.x = 0.05 the cover sits at -190 + 19 = -171. The hinge's
    // height is not used for the cover.
    cover->setOffsetOnBodyLocalCoords({-w / 2 + w * hinge.x, 0});
    cover->update(0);
  }
  return pair;
}

void KestroGround::addCollectableCircleObject(Vec2 base, const std::string& frame, Vec2 scale, Vec2 offset,
                                              const std::string& type, float percent, float duration,
                                              const std::string& sound, float pitch, float gain) {
  KestroCollectableSprite* pickup = KestroCollectableSprite::createWithSpriteFrameName(frame);
  if (!pickup) return;
  // Half the scaled picture width, less 10%: a frame 100 wide at scale 2 gives 90, where the
  // picture reaches 100. Only scale.x counts, for the picture too.
  const float radius = static_cast<float>(scale.x * pickup->getContentSize().width * 0.5 * 0.9);
  const Vec2 at = base + offset;
  // Written as !(radius >= 0) so that NaN is refused as well as a negative radius.
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(at.x) || !std::isfinite(at.y) ||
      std::fabs(at.x) > KestroPhysics::kMaxWorldCoordinate || std::fabs(at.y) > KestroPhysics::kMaxWorldCoordinate) {
    engine::logError("pickup '%s' of radius %g at (%g, %g): not a finite, non-negative size in the world; not laid",
                     frame.c_str(), radius, at.x, at.y);
    return;
  }
  pickup->setDelegate(delegate_);
  pickup->setScale(scale.x);
  pickup->setAudioFileName(sound);
  pickup->setAudioPitch(pitch);
  pickup->setAudioGain(gain);
  pickup->setObjectType(type);
  pickup->setBoostDuration(duration);
  pickup->setPercentBoost(percent);
  pickup->setPosition(base + offset);
  const float s = scale.x;
  // The choice goes by the picture, not by the pickup type: the treasure frame pulses between 110%
  // and 90% of its scale, other frames make one turn per second.
  if (frame == "treasure.png") {
    pickup->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, static_cast<float>(s * 1.1)),
                                                             ScaleTo::create(0.5f, static_cast<float>(s * 0.9)))));
  } else {
    pickup->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
  }
  pickup->setCircleShapeWithRadiusatLocation(radius, base + offset);
  addToBatch(pickup, kPickupZ);
}

// Stands the lights at the current road end plus offset, so the place in the track script decides
// where they appear.
void KestroGround::addStartLight(cpVect offset) {
  const cpVect at = cpvadd(physics_->getGroundSegmentEndPoint(), offset);
  Sprite* assembly = Sprite::createWithSpriteFrameName("startLight.png");
  if (!assembly) return;
  startLightAssembly_ = assembly;
  assembly->setScale(2.2f);
  assembly->setAnchorPoint({0.5f, 0});
  assembly->setPosition(units::toPicture(at));
  // Places are in the assembly's own coordinates. The lamps are its children, so its scale of 2.2
  // and its position apply to them too.
  const Vec2 places[3] = {{28, 100}, {28, 138}, {28, 177.5f}};
  for (int i = 0; i < 3; ++i) {
    redLights_[i] = Sprite::createWithSpriteFrameName("redLight.png");
    // A missing frame leaves this slot null, so users of the light getters have to expect null.
    if (!redLights_[i]) continue;
    redLights_[i]->setPosition(places[i]);
    // Lamps start dark; whoever runs the countdown makes them visible through the getters.
    redLights_[i]->setVisible(false);
    assembly->addChild(redLights_[i]);
  }
  greenLight_ = Sprite::createWithSpriteFrameName("greenLight.png");
  if (greenLight_) {
    greenLight_->setPosition({28, 219});
    greenLight_->setVisible(false);
    assembly->addChild(greenLight_);
  }
  addToBatch(assembly, kGroundZ);
}

void KestroGround::addFinishFlagToTrackAtPoint(Vec2 point) {
  Sprite* flag = Sprite::createWithSpriteFrameName("flag.png");
  if (!flag) return;
  finishFlag_ = flag;
  flag->setPosition(point);
  flag->setScale(2.0f);
  // The flag turns and is placed about a point near the right end of its bottom edge.
  flag->setAnchorPoint({0.8f, 0});
  flag->setRotation(-30);
  addToBatch(flag, kGroundZ);
}
