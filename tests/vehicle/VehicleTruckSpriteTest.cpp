/*
 * Checks how a truck's sprite set picks wheel pictures, builds its body, wheels and suspension
 * arms inside a shared batch node, and moves them from positions and angles handed in. Except for
 * the wheel table, each test starts with make(), which sets configuration and batch before
 * building the truck. Positions are then fed through updateVehicleSprites(), and the resulting
 * sprites are read back through getters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

using kestro::test::VehicleTest;

class VehicleTruckSpriteTest : public VehicleTest {
protected:
  // The fixture's RefPtr keeps the set alive; the returned pointer is only borrowed. The 10 passed
  // to setupVehicle is the base drawing order: wheels land on 10, the body on 9 and the arms on 8.
  VehicleTruckSprite* make(int number) {
    sprites = VehicleTruckSprite::create();
    sprites->setGameConfigData(config);
    sprites->setVehicleSpriteBatchNode(vehicleBatch);
    sprites->setupVehicle(number, 10);
    return sprites.get();
  }
  engine::RefPtr<VehicleTruckSprite> sprites;
};

TEST_F(VehicleTruckSpriteTest, WheelFramesByTruckNumber) {
  // Pairs of truck number and expected wheel picture. Several trucks share one, such as 5 and 9
  // with wheel 4, while 14 and 20 map to themselves.
  const int wheels[][2] = {{0, 0},   {1, 1},  {5, 4},  {8, 5},   {9, 4},  {10, 5},
                           {11, 10}, {12, 2}, {13, 0}, {14, 14}, {20, 20}};
  for (const auto& w : wheels) EXPECT_EQ(VehicleTruckSprite::wheelNumberForVehicle(w[0]), w[1]) << w[0];
}

TEST_F(VehicleTruckSpriteTest, SetUpMakesHiddenScaledSpritesInDrawingOrder) {
  make(1);
  const struct {
    engine::Sprite* sprite;
    int z;
  } expected[] = {{sprites->getVehicleSprite(), 9},
                  {sprites->getFrontWheelSprite(), 10},
                  {sprites->getRearWheelSprite(), 10},
                  {sprites->getFrontVerticalSuspension(), 8},
                  {sprites->getRearVerticalSuspension(), 8}};
  for (const auto& e : expected) {
    // Stops the test on a missing sprite, because the next lines dereference it.
    ASSERT_NE(e.sprite, nullptr);
    EXPECT_EQ(e.sprite->getParent(), vehicleBatch.get());
    EXPECT_EQ(e.sprite->getLocalZOrder(), e.z);
    // Until the first update the sprites are parked far off at (-10000, -10000).
    EXPECT_EQ(e.sprite->getPosition(), (engine::Vec2{-10000, -10000}));
  }
  EXPECT_FLOAT_EQ(sprites->getVehicleSprite()->getScaleX(), 0.6f);
  EXPECT_FLOAT_EQ(sprites->getVehicleSprite()->getScaleY(), 0.9f);
  // Drawn diameter equals the wheel's: 2 x 25 over a 40-point picture.
  EXPECT_FLOAT_EQ(sprites->getFrontWheelSprite()->getScaleX(), 50.0f / 40);
  // The rear wheel radius is 24, so 2 x 24 over 40 gives 1.2.
  EXPECT_FLOAT_EQ(sprites->getRearWheelSprite()->getScaleX(), 48.0f / 40);
  EXPECT_EQ(sprites->getFrontVerticalSuspension()->getAnchorPoint(), (engine::Vec2{0.9f, 0.5f}));
  EXPECT_FLOAT_EQ(sprites->getRearVerticalSuspension()->getScaleY(), 1.5f);

  // Both the RefPtr and the autorelease pool can hold the set, so both are emptied before the
  // batch is inspected.
  sprites.reset();
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_TRUE(vehicleBatch->getChildren().empty()) << "the sprites leave with their set";
}

TEST_F(VehicleTruckSpriteTest, TrucksAboveThirteenHaveNoArms) {
  make(14);
  EXPECT_EQ(sprites->getFrontVerticalSuspension(), nullptr);
  EXPECT_EQ(sprites->getRearVerticalSuspension(), nullptr);
  EXPECT_FLOAT_EQ(sprites->getFrontWheelSprite()->getScaleX(), 50.0f / 50);
  // With both arms null, updating and hiding must still work for the remaining sprites.
  sprites->updateVehicleSprites({0, 0}, {10, -50}, {-10, -50}, 0, 0, 0, 0, {0, 0});
  sprites->setVisible(false);
  EXPECT_FALSE(sprites->getRearWheelSprite()->isVisible());
}

TEST_F(VehicleTruckSpriteTest, ArmsStretchToTheWheelsButNotBelowTheirMinimum) {
  make(1);
  // Body at (500, 200) unrotated; front mount at (100, 0) in the body picture.
  const engine::Vec2 body{500, 200};
  sprites->updateVehicleSprites(body, {560, 150}, {420, 160}, 0, 30, 40, 1.5, {0, 0});
  engine::Sprite* bodySprite = sprites->getVehicleSprite();
  EXPECT_EQ(bodySprite->getPosition(), body);
  EXPECT_EQ(sprites->getFrontWheelSprite()->getRotation(), 30);
  engine::Sprite* front = sprites->getFrontVerticalSuspension();
  // The arm sits on the wheel, so its length has to come from the x scale.
  EXPECT_EQ(front->getPosition(), (engine::Vec2{560, 150}));
  EXPECT_EQ(front->getRotation(), 80);
  EXPECT_EQ(sprites->getRearVerticalSuspension()->getRotation(), 100);
  // The mount is scaled with the body picture (0.6 x 0.9): (500 + 60, 200 + 0).
  const engine::Vec2 mount = bodySprite->convertToWorldSpace(
      {bodySprite->getAnchorPointInPoints().x + 100, bodySprite->getAnchorPointInPoints().y});
  EXPECT_NEAR(mount.x, 560, 1e-3);
  const float length = std::hypot(mount.x - 560, mount.y - 150);
  // Mount (560, 200) and wheel (560, 150) are 50 apart: 50 / 40 = 1.25, above the 0.5 minimum, and
  // times 1.2 gives 1.5.
  EXPECT_NEAR(front->getScaleX(), std::max(length / 40, 0.5f) * 1.2f, 1e-4);

  // A wheel right at the mount: the arm keeps its minimum scale times the dynamic factor.
  sprites->updateVehicleSprites(body, mount, {420, 160}, 0, 0, 0, 0, {0, 0});
  // The distance is now 0, so the minimum applies: 0.5 x 1.2 = 0.6.
  EXPECT_FLOAT_EQ(front->getScaleX(), 0.5f * 1.2f);
}

TEST_F(VehicleTruckSpriteTest, SkewRestartsWhenRunAgain) {
  make(1);
  engine::Sprite* body = sprites->getVehicleSprite();
  scene->addChild(sprites);
  sprites->runBodySkewAction();
  driver.runFrames(6, 0.05f);  // 0.3 s: one shudder done, back near 0
  sprites->runBodySkewAction();
  // Three frames of 0.05 s put the new run at 0.15 s, where the skew is 10.
  driver.runFrames(3, 0.05f);
  EXPECT_NEAR(body->getSkewY(), 10, 1e-3) << "restarted from the beginning";
  // A count of one shows that the second call replaced the first action instead of stacking on it.
  EXPECT_EQ(body->getNumberOfRunningActions(), 1u);
  // Two more seconds outlast the action, which must end by itself and leave the body unskewed.
  driver.runFrames(40, 0.05f);
  EXPECT_EQ(body->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(body->getSkewY(), 0, 1e-3);
}

}  // namespace
