/*
 * Copies a Chipmunk body's position and angle onto the picture once per frame, in the update that
 * the factory schedules. Both setters hand the body to owned_ when the sprite owns it, so body and
 * ownership can be set in either order. Without a body the picture keeps its place.
 */
#include "physics/KestroPhysicsSprite.h"

#include "physics/Units.h"

KestroPhysicsSprite* KestroPhysicsSprite::createWithSpriteFrameName(const std::string& frame) {
  auto* sprite = new KestroPhysicsSprite();
  if (!sprite->initWithSpriteFrameName(frame)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  sprite->setName(frame);
  sprite->scheduleUpdate();
  return sprite;
}

KestroPhysicsSprite::~KestroPhysicsSprite() = default;

void KestroPhysicsSprite::setPhysicsBody(cpBody* body) {
  body_ = body;
  if (ownsBody_) owned_.adopt(body);
}

void KestroPhysicsSprite::setDoesSpriteOwnBody(bool owns) {
  if (owns == ownsBody_) return;
  ownsBody_ = owns;
  if (owns)
    owned_.adopt(body_);
  else
    owned_.release();
}

void KestroPhysicsSprite::update(float) {
  if (!body_) return;
  const cpVect p = cpBodyGetPosition(body_);
  if (controlType_ == DrawObjectControlBodyPosition) {
    setPosition(static_cast<float>(p.x), static_cast<float>(p.y));
  } else if (controlType_ == DrawObjectControlBodyOffset) {
    const cpVect rot = cpBodyGetRotation(body_);
    // Turns the offset by the body's (cos, sin) vector before adding it: offset (10, 0) on a body
    // turned 90 degrees counter-clockwise lands at (p.x, p.y + 10).
    setPosition(static_cast<float>(p.x + offset_.x * rot.x - offset_.y * rot.y),
                static_cast<float>(p.y + offset_.x * rot.y + offset_.y * rot.x));
  }
  setRotation(units::spriteRotation(cpBodyGetAngle(body_)));
}
