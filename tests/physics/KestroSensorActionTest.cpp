/*
 * Lays four boxes on a track, fires sensors at them and reads the joints back to see which boxes a
 * sensor reached. The action number links the two: a sensor acts on boxes that carry its number.
 * The tests lay the boxes before firing, so that there are track actions to find. The recorded
 * sound effects show whether a run was audible.
 */
#include <gtest/gtest.h>

#include "physics/KestroSensorAction.h"
#include "support/WorldFixture.h"

namespace {

class KestroSensorActionTest : public kestro::test::WorldTest {
protected:
  // Three boxes of action number 4, then one of number 5.
  void layBoxes() {
    // Indices 0 to 2 of getTrackActions() thus carry number 4 and index 3 carries 5; the tests
    // rely on this order.
    for (int number : {4, 4, 4, 5}) {
      const DynamicBoxConstraints pair =
          physics.addDynamicBoxShape(cpv(0, 0), engine::Size(40, 10), cpv(0, 0), 0, 0, 0, false, false);
      physics.addToTrackActionTheRotaryLimitConstraint(pair.angleConstraint, pair.slideJoint, number);
    }
  }
  KestroSensorAction* sensor(int type, int number) {
    KestroSensorAction* action = physics.getSensorData(physics.createSensorAction());
    action->setSensorActionType(type);
    action->setActionNumber(number);
    action->setMaxBias(2.5);
    // The angles differ from each other and from the zero limits the boxes start with, so a
    // swapped or skipped write shows.
    action->setUpdatedMinAngle(0.5);
    action->setUpdatedMaxAngle(0.51);
    action->setMoveByVect({100, 0});
    return action;
  }
  double anchorX(int i) { return cpSlideJointGetAnchorA(physics.getTrackActions()[i].slideJoint).x; }
  double maxAngle(int i) { return cpRotaryLimitJointGetMax(physics.getTrackActions()[i].angleConstraint); }
};

TEST_F(KestroSensorActionTest, MoveByMovesEveryMatchingBoxAndAddsUp) {
  layBoxes();
  std::vector<double> before;
  for (int i = 0; i < 4; ++i) before.push_back(anchorX(i));
  sensor(SensorActionTypeMoveBy, 4)->doSensorAction();
  sensor(SensorActionTypeMoveBy, 4)->doSensorAction();
  // Two sensors of 100 each give 200, so the second must start from the moved anchor.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(anchorX(i) - before[i], 200, 1e-9) << i;
  EXPECT_EQ(anchorX(3), before[3]);
  EXPECT_FLOAT_EQ(cpConstraintGetMaxBias(physics.getTrackActions()[0].slideJoint), 2.5);
}

TEST_F(KestroSensorActionTest, AngleTurnsOnlyTheFirstMatchingBox) {
  layBoxes();
  sensor(SensorActionTypeAngle, 4)->doSensorAction();
  EXPECT_NEAR(maxAngle(0), 0.51, 1e-12);
  EXPECT_NEAR(cpRotaryLimitJointGetMin(physics.getTrackActions()[0].angleConstraint), 0.5, 1e-12);
  // Boxes 1 and 2 match as well, but keep their limit of 0.
  EXPECT_EQ(maxAngle(1), 0.0);
  EXPECT_EQ(maxAngle(2), 0.0);
}

TEST_F(KestroSensorActionTest, RunsOnceEvenWhenItFoundNothingAndStillPlaysItsFeedback) {
  layBoxes();
  KestroSensorAction* action = sensor(SensorActionTypeMoveBy, 9);
  action->setSensorPosition({10, 10});
  action->setSensorRadius(20);
  action->addToSensorAction("blueBall.png");
  ASSERT_NE(action->getMarker(), nullptr);
  EXPECT_EQ(action->getMarker()->getParent(), batch.get());
  EXPECT_FLOAT_EQ(action->getMarker()->getScale(), 1.0f) << "covers the circle: 2 x 20 / 40";
  action->doSensorAction();
  action->doSensorAction();
  // One run plays both sounds; a second run would lengthen the list.
  EXPECT_EQ(delegate.effects, (std::vector<std::string>{"winch.wav", "winch2.wav"}));
  // Thirty frames of 1/60 s give the fade half a second.
  driver.runFrames(30, 1.0f / 60);
  EXPECT_EQ(action->getMarker()->getOpacity(), 0) << "the burst fades the marker out";
}

TEST_F(KestroSensorActionTest, MainMenuMovesSilently) {
  layBoxes();
  delegate.gameMode = 1;
  const double before = anchorX(0);
  sensor(SensorActionTypeMoveBy, 4)->doSensorAction();
  EXPECT_NEAR(anchorX(0) - before, 100, 1e-9);
  EXPECT_TRUE(delegate.effects.empty());
}

TEST_F(KestroSensorActionTest, OtherTypesOnlyMarkThemselvesDone) {
  layBoxes();
  KestroSensorAction* action = sensor(2, 4);
  const double before = anchorX(0);
  action->doSensorAction();
  EXPECT_TRUE(action->getIsActionComplete());
  EXPECT_EQ(anchorX(0), before);
  EXPECT_TRUE(delegate.effects.empty());
}

}  // namespace
