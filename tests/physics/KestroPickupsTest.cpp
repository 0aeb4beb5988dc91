/*
 * Places pickups through the ground, lets vehicle parts touch them and checks what the truck and
 * the delegate receive. Contact goes from the physics step to the collision handlers, then to the
 * truck attached to the touching body, while sounds and treasure calls are recorded by the
 * delegate. The truck and the delegate's player must be the same object, so a test that replaces
 * one replaces both. The last two tests leave collecting aside and watch sprites move as frames
 * pass.
 */
#include <gtest/gtest.h>

#include "physics/ChipmunkCompat.h"
#include "physics/KestroCollectableSprite.h"
#include "physics/KestroPhysicsSprite.h"
#include "support/WorldFixture.h"
#include "vehicle/VehicleRaceContext.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

class KestroPickupsTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    truck = VehicleTruckPhysics::createWithName("mainTruck", &physics);
    truck->setRaceContext(&VehicleRaceContext::neutral());
    delegate.player = truck;
    physics.initCollisionDetection();
  }
  // Searches from the newest child backwards, skipping children of other types, and returns null
  // when there is no pickup. The batch keeps ownership, so the pointer is good while the sprite
  // stays in it.
  KestroCollectableSprite* lastPickup() {
    for (auto it = batch->getChildren().rbegin(); it != batch->getChildren().rend(); ++it)
      if (auto* p = dynamic_cast<KestroCollectableSprite*>(it->get())) return p;
    return nullptr;
  }
  // One step with wheels of both kinds inside the pickup's circle.
  void touchWithTwoParts(engine::Vec2 at) {
    cpSpace* space = physics.getKestroPhysicsSpace();
    cpBody* body = cpBodyNew(10, 100);
    // Without this link the handlers would have no truck to reward.
    VehicleCollisionTarget::attachTo(body, truck.get());
    cpBodySetPosition(body, cpv(at.x, at.y));
    cpSpaceAddBody(space, body);
    std::vector<cpShape*> parts;
    for (cpCollisionType type : {kCollisionFrontWheel, kCollisionRearWheel}) {
      // The circles sit 3 to either side of the centre with radius 5, so both lie over the pickup
      // and report contact in the same step.
      cpShape* s = cpCircleShapeNew(body, 5, cpv(type == kCollisionFrontWheel ? 3 : -3, 0));
      cpShapeSetCollisionType(s, type);
      chipmunk::setShapeGroup(s, 1);
      cpSpaceAddShape(space, s);
      parts.push_back(s);
    }
    cpSpaceStep(space, 1.0 / 120);
    // Everything is freed before returning, so a second call brings new parts and makes a fresh
    // contact.
    for (cpShape* s : parts) chipmunk::freeShape(s);
    chipmunk::freeBody(body);
  }
  engine::RefPtr<VehicleTruckPhysics> truck;
};

TEST_F(KestroPickupsTest, PlacementSizesTheCircleFromTheScaledPictureWidth) {
  ground.addCollectableCircleObject({100, 50}, "turbo.png", {2, 5}, {10, 0}, "speed", 0.5f, 3, "vroom.wav", 1, 1);
  KestroCollectableSprite* pickup = lastPickup();
  ASSERT_NE(pickup, nullptr);
  // The scale asked for was {2, 5}, yet both axes get 2: the first value sets the size and the
  // second is ignored, which keeps the collision circle in line with the picture.
  EXPECT_FLOAT_EQ(pickup->getScale(), 2.0f);
  EXPECT_FLOAT_EQ(pickup->getScaleY(), 2.0f);
  EXPECT_NEAR(cpCircleShapeGetRadius(pickup->getShape()), 36, 1e-5);
  // The offset of 10 is added to the x of 100 as it stands, not multiplied by the scale.
  EXPECT_EQ(pickup->getPosition(), (engine::Vec2{110, 50}));
  EXPECT_EQ(pickup->getLocalZOrder(), 1100);
}

TEST_F(KestroPickupsTest, TwoPartsInOneStepGiveTheBoostOnce) {
  ground.addCollectableCircleObject({0, 0}, "turbo.png", {1, 1}, {0, 0}, "speed", 0.25f, 3, "vroom.wav", 1, 1);
  touchWithTwoParts({0, 0});
  // The first call tests two contacts in one step, this one a later contact with a pickup already
  // taken.
  touchWithTwoParts({0, 0});
  EXPECT_EQ(delegate.effects, (std::vector<std::string>{"vroom.wav"}));
  EXPECT_FLOAT_EQ(truck->getLastSpeedBoost(), 0.25f);
  EXPECT_TRUE(lastPickup()->getIsCollected());
}

TEST_F(KestroPickupsTest, ACrashedTruckCannotCollectButCanLater) {
  ground.addCollectableCircleObject({0, 0}, "treasure.png", {1, 1}, {0, 0}, "treasure", 0, 0, "C5.wav", 1, 0.5f);
  delegate.crashed = true;
  // A refused touch must leave the pickup uncollected, or the second attempt would find nothing to
  // give.
  touchWithTwoParts({0, 0});
  EXPECT_EQ(delegate.foundTreasureCalls, 0);
  delegate.crashed = false;
  touchWithTwoParts({0, 0});
  EXPECT_EQ(delegate.foundTreasureCalls, 1);
}

TEST_F(KestroPickupsTest, EachTypeGivesItsOwnThingAndUnknownOnesNothing) {
  struct Case {
    const char* type;
    float power, health;
  };
  // A truck that was never set up starts with no health; health pickups add up to at most 1.
  const Case cases[] = {{"power", 0.4f, 0}, {"health", 0, 0.4f}, {"jelly", 0, 0}};
  float x = 0;
  for (const Case& c : cases) {
    // Each case gets a new truck, since a power boost from an earlier case would otherwise still
    // be there to read.
    truck = VehicleTruckPhysics::createWithName("mainTruck", &physics);
    truck->setRaceContext(&VehicleRaceContext::neutral());
    delegate.player = truck;
    truck->setVehicleHealthToPercent(0);
    ground.addCollectableCircleObject({x, 0}, "turbo.png", {1, 1}, {0, 0}, c.type, 0.4f, 2, "ding.wav", 1, 1);
    touchWithTwoParts({x, 0});
    EXPECT_FLOAT_EQ(truck->getLastPowerBoost(), c.power) << c.type;
    EXPECT_FLOAT_EQ(truck->getVehicleHealth(), c.health) << c.type;
    // An unknown type such as "jelly" gives no boost but still counts as collected and plays its
    // sound.
    EXPECT_TRUE(lastPickup()->getIsCollected()) << c.type;
    // Moving on by 500 keeps the next pair of parts clear of the earlier pickups.
    x += 500;
  }
  EXPECT_EQ(delegate.effects.size(), 3u) << "every type plays its sound";
}

TEST_F(KestroPickupsTest, TreasurePulsesAndOtherPickupsSpin) {
  ground.addCollectableCircleObject({0, 0}, "treasure.png", {2, 2}, {0, 0}, "treasure", 0, 0, "C5.wav", 1, 1);
  KestroCollectableSprite* treasure = lastPickup();
  ground.addCollectableCircleObject({500, 0}, "turbo.png", {1, 1}, {0, 0}, "speed", 0, 0, "v.wav", 1, 1);
  KestroCollectableSprite* turbo = lastPickup();
  // Half a second in five frames: the treasure has grown by a tenth, from 2.0 to 2.2, without
  // turning, while the other pickup has made half a turn.
  driver.runFrames(5, 0.1f);
  EXPECT_NEAR(treasure->getScale(), 2.2f, 1e-4);
  EXPECT_NEAR(treasure->getRotation(), 0, 1e-4);
  EXPECT_NEAR(turbo->getRotation(), 180, 1e-3);
}

TEST_F(KestroPickupsTest, PhysicsSpriteFollowsItsBodyWithAnOffset) {
  cpBody* body = cpBodyNew(1, 1);
  cpBodySetPosition(body, cpv(50, 60));
  cpBodySetAngle(body, 3.14159265358979 / 2);
  KestroPhysicsSprite* sprite = KestroPhysicsSprite::createWithSpriteFrameName("box.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setPhysicsBody(body);
  sprite->setDrawObjectControlType(DrawObjectControlBodyOffset);
  // The body is turned a quarter counterclockwise, so the local offset (10, 0) points up and the
  // sprite lands at (50, 60 + 10).
  sprite->setOffsetOnBodyLocalCoords({10, 0});
  batch->addChild(sprite);
  // The sprite takes its place from the body during a frame, so it has to be in the scene and
  // stepped before it is read.
  driver.step(1.0f / 60);
  EXPECT_NEAR(sprite->getPositionX(), 50, 1e-4);
  EXPECT_NEAR(sprite->getPositionY(), 70, 1e-4);
  // Engine rotation is in degrees and clockwise, body angles are in radians and counterclockwise,
  // hence the minus sign.
  EXPECT_NEAR(sprite->getRotation(), -90, 1e-3);
  EXPECT_EQ(KestroPhysicsSprite::createWithSpriteFrameName("nothing.png"), nullptr);
  EXPECT_TRUE(loggedContaining("nothing.png"));
  // The sprite owns the body: removing it frees the body (LeakSanitizer checks).
  sprite->removeFromParent();
}

}  // namespace
