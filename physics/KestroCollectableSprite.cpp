/*
 * Places a pickup's sensor circle in the physics space and plays out its collection. The space
 * comes from the delegate, so the delegate has to be set before the circle is made; the contact
 * callbacks then find the sprite through the circle's user data. The first valid touch plays the
 * sound, starts the animation, hands out the reward by object type and sets the collected flag,
 * which blocks later touches.
 */
#include "physics/KestroCollectableSprite.h"

#include "engine/actions/ActionInterval.h"
#include "interfaces/PickupContext.h"
#include "physics/ChipmunkCompat.h"
#include "physics/VehicleCollisionTarget.h"

using namespace engine;

KestroCollectableSprite* KestroCollectableSprite::createWithSpriteFrameName(const std::string& frame) {
  auto* sprite = new KestroCollectableSprite();
  if (!sprite->initWithSpriteFrameName(frame)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

KestroCollectableSprite::~KestroCollectableSprite() = default;

void KestroCollectableSprite::setCircleShapeWithRadiusatLocation(float radius, Vec2 location) {
  setCircleShapeWithRadiusatLocationisSensorcollisionTypecollisionGroup(radius, location, true, 6, 3);
}

void KestroCollectableSprite::setCircleShapeWithRadiusatLocationisSensorcollisionTypecollisionGroup(
    float radius, Vec2 location, bool, int collisionType, int collisionGroup) {
  cpSpace* space = delegate_ ? delegate_->getKestroPhysicsSpace() : nullptr;
  // Without a space nothing happens at all: no circle is made and the picture is not moved.
  if (!space) return;
  // A second call frees the earlier circle here, which also takes it out of its space.
  shape_.reset(cpCircleShapeNew(cpSpaceGetStaticBody(space), radius, cpv(location.x, location.y)));
  cpShape* circle = shape_.get();
  cpShapeSetSensor(circle, cpTrue);
  cpShapeSetCollisionType(circle, static_cast<cpCollisionType>(collisionType));
  chipmunk::setShapeGroup(circle, static_cast<cpGroup>(collisionGroup));
  // A raw pointer, valid as long as the circle is, since the sprite owns the circle through
  // shape_.
  cpShapeSetUserData(circle, this);
  cpSpaceAddShape(space, circle);
  // The circle is static, so the picture sits on it once and for all.
  setPosition(static_cast<float>(static_cast<float>(location.x)), static_cast<float>(location.y));
}

void KestroCollectableSprite::vehicleStartedContact(VehicleCollisionTarget* vehicle) {
  if (!delegate_ || delegate_->getIsVehicleCrashed() || collected_) return;
  delegate_->playEffect(audioFileName_, audioPitch_, 0.0f, audioGain_);
  const float s = getScale();
  // Pulse and fade run side by side. At scale 0.5 the picture swells to 2 and shrinks back, five
  // times 0.4 s, but the fade ends after 1 s, so the last pulses are not seen.
  runAction(Spawn::create(Repeat::create(Sequence::create(ScaleTo::create(0.2f, 4 * s), ScaleTo::create(0.2f, s)), 5),
                          FadeOut::create(1.0f)));
  if (objectType_ == "speed") {
    if (vehicle) vehicle->applySpeedBoostPercentageforDuration(percentBoost_, boostDuration_);
  } else if (objectType_ == "power") {
    if (vehicle) vehicle->applyPowerBoostPercentageforDuration(percentBoost_, boostDuration_);
  } else if (objectType_ == "health") {
    if (vehicle) vehicle->addHealthPercentage(percentBoost_);
  } else if (objectType_ == "treasure") {
    // The treasure belongs to the delegate, so it needs no vehicle, unlike the boosts.
    delegate_->setFoundTreasure();
  }
  collected_ = true;
}

// Runs from the pre-solve callback, so the 5 degrees are added for each touching part in each
// physics step, even once the pickup is collected.
void KestroCollectableSprite::vehicleContactingSprite() { setRotation(getRotation() + 5.0f); }
