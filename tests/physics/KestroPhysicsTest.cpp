/*
 * Checks how the world lays ground and boxes, how it divides a frame into steps, and which points
 * it passes to the minimap. Laying a shape updates the ground end point and the previous shape
 * data, and the next shape may start from them, so the order of calls within a test is part of
 * what it checks. Ground is read back from the Chipmunk space itself through segments(), while
 * placement and bounds come from the getters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/KestroPhysics.h"
#include "support/WorldFixture.h"

namespace {

using kestro::test::ShapeDef;

class KestroPhysicsTest : public kestro::test::WorldTest {
protected:
  struct Segment {
    cpVect a, b;
    cpCollisionType type;
  };
  // Collects the ground as Chipmunk holds it. Boxes drop out because they hang on their own
  // bodies, and sensors and pickups are filtered out because cpSegmentShapeGetA accepts segments
  // only. The callback is a plain C function pointer and cannot capture, so the vector travels
  // through the data argument. Tests index the result and so depend on the shapes being visited in
  // the order they were laid.
  std::vector<Segment> segments() {
    std::vector<Segment> out;
    cpSpaceEachShape(
        physics.getKestroPhysicsSpace(),
        [](cpShape* s, void* data) {
          if (cpShapeGetBody(s) == cpSpaceGetStaticBody(cpShapeGetSpace(s)) && !cpShapeGetSensor(s) &&
              cpShapeGetCollisionType(s) != kCollisionPickup)
            static_cast<std::vector<Segment>*>(data)->push_back(
                {cpSegmentShapeGetA(s), cpSegmentShapeGetB(s), cpShapeGetCollisionType(s)});
        },
        &out);
    return out;
  }
};

void expectPoint(cpVect actual, double x, double y, double tolerance = 1e-4) {
  EXPECT_NEAR(actual.x, x, tolerance);
  EXPECT_NEAR(actual.y, y, tolerance);
}

TEST_F(KestroPhysicsTest, OneFrameIsTwelveStepsOfTwiceItsTime) {
  struct Case {
    float dt;
    double step;
  };
  // The step is 2 * dt / 12, so 0.05 gives 0.00833. A dt of 1 would give 0.167 by that rule, but
  // the step is held at 0.1.
  for (const Case c : {Case{0.05f, 0.1 / 12}, Case{0.01f, 0.02 / 12}, Case{1.0f, 0.1}}) {
    physics.reset();
    cpBody* body = cpBodyNew(1, 1);
    // Static because the callback below cannot capture; it keeps its value between cases, hence
    // the reset to 0.
    static int calls;
    calls = 0;
    // Chipmunk calls this once per step for a dynamic body, which makes it a step counter. It
    // still has to do the normal velocity update, as it replaces the built-in one.
    cpBodySetVelocityUpdateFunc(body, [](cpBody* b, cpVect g, cpFloat d, cpFloat dt) {
      ++calls;
      cpBodyUpdateVelocity(b, g, d, dt);
    });
    physics.chipmunkAddDynamicBody(body);
    physics.physicsStep(c.dt);
    EXPECT_EQ(calls, 12) << c.dt;
    EXPECT_NEAR(cpSpaceGetCurrentTimeStep(physics.getKestroPhysicsSpace()), c.step, 1e-7) << c.dt;
    // The body belongs to the test, and it must leave the space before it is freed or the space
    // would keep a dangling pointer.
    cpSpaceRemoveBody(physics.getKestroPhysicsSpace(), body);
    cpBodyFree(body);
  }
}

TEST_F(KestroPhysicsTest, SquareShapeLaysItsOutlineFromTheEndIndexAndEndsTwentyUnitsBack) {
  defineShape("square", {{"0,0", "100,0", "100,100", "0,100"}, 2});
  physics.setRecordingMapPoints(true);
  ASSERT_TRUE(physics.addGroundShapes("square", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack));
  const auto s = segments();
  ASSERT_EQ(s.size(), 4u);
  // 2->3, 3->0 (closing), 0->1, 1->2.
  expectPoint(s[0].a, 100, 100);
  expectPoint(s[0].b, 0, 100);
  expectPoint(s[1].a, 0, 100);
  expectPoint(s[1].b, 0, 0);
  expectPoint(s[2].a, 0, 0);
  expectPoint(s[2].b, 100, 0);
  expectPoint(s[3].a, 100, 0);
  expectPoint(s[3].b, 100, 100);
  EXPECT_EQ(s[0].type, kCollisionTrack);
  // The outline ends at vertex 2, (100,100). Twenty units back along the diagonal is 14.14 on each
  // axis, so the next shape would start from about (85.86, 85.86).
  const double back = 20 / std::sqrt(2.0);
  expectPoint(physics.getGroundSegmentEndPoint(), 100 - back, 100 - back);
  EXPECT_EQ(physics.getPreviousShapeData().lastShape != nullptr, true);
  // The bounds took in the centre of the shape and not its corners, so after a single shape the
  // minimum and maximum coincide.
  expectPoint(physics.getMinWorldCoords(), 50, 50);
  expectPoint(physics.getMaxWorldCoords(), 50, 50);
  // Centre twice, then both ends of each segment.
  EXPECT_EQ(minimap.count(), 2 + 8);
}

TEST_F(KestroPhysicsTest, AnglesTurnClockwiseAndScaleAppliesBeforeTheTurn) {
  expectPoint(KestroPhysics::rotateVectbyAngle(cpv(10, 0), 90), 0, -10);
  defineShape("bar", {{"0,0", "10,0"}, 1});
  // Stretching x alone tells the two orders apart: scaling first gives (20,0) and then (0,-20),
  // while turning first would give (0,-10) and leave it at that length.
  ASSERT_TRUE(physics.addGroundShapes("bar", cpv(2, 1), cpv(0, 0), 90, kCollisionTrack));
  const auto s = segments();
  ASSERT_EQ(s.size(), 2u);
  // (20,0) turned a quarter clockwise is (0,-20); the anchor shift is zero.
  expectPoint(s[1].a, 0, 0);
  expectPoint(s[1].b, 0, -20);
}

TEST_F(KestroPhysicsTest, FirstShapeAfterResetIgnoresMovesAndBoxesStartFromOrigin) {
  defineSlab();
  physics.setGroundSegmentEndPoint(cpv(500, 500));
  physics.addDynamicBoxShape(cpv(0, 0), engine::Size(10, 10), cpv(0.5, 0.5), 0, 0, 0, false, false);
  expectPoint(physics.getPreviousShapeData().startPoint, 0, 0);
  // Moves the end point again after the box, to show that a box does not use up the first ground
  // shape's fixed start at the origin.
  physics.setGroundSegmentEndPoint(cpv(300, 300));
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  expectPoint(physics.getPreviousShapeData().startPoint, 0, 0);
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  EXPECT_GT(physics.getPreviousShapeData().startPoint.x, 150) << "the second one chains";
}

TEST_F(KestroPhysicsTest, BoxIsPinnedAtItsHingeAndHoldsItsAngle) {
  physics.setRecordingMapPoints(true);
  const DynamicBoxConstraints pair =
      physics.addDynamicBoxShape(cpv(0, 0), engine::Size(100, 20), cpv(0, 0), 30, 0, 0, false, false);
  ASSERT_TRUE(pair.angleConstraint && pair.slideJoint);
  cpBody* box = cpShapeGetBody(physics.getPreviousShapeData().lastShape);
  // A positive angle turns clockwise, whereas Chipmunk counts anticlockwise, so 30 degrees becomes
  // -30 in radians.
  EXPECT_NEAR(cpBodyGetAngle(box), -30 * 0.017453292, 1e-6);
  // Upper left corner at the origin; the hinge (0,0) is the lower left corner.
  const cpVect hinge = cpBodyLocalToWorld(box, cpv(-50, -10));
  expectPoint(cpSlideJointGetAnchorA(pair.slideJoint), hinge.x, hinge.y);
  // The end point is the upper right corner: 100 along the top edge from the origin, about (86.6,
  // -50).
  const cpVect end = physics.getGroundSegmentEndPoint();
  expectPoint(end, 100 * std::cos(-30 * 0.017453292), 100 * std::sin(-30 * 0.017453292), 1e-3);
  EXPECT_EQ(minimap.count(), 6);
  // Sixty frames are 720 steps, enough for a weak angle constraint to show drift or for the
  // position to blow up.
  for (int i = 0; i < 60; ++i) physics.physicsStep(0.05f);
  EXPECT_NEAR(cpBodyGetAngle(box), -30 * 0.017453292, 1e-3);
  EXPECT_TRUE(std::isfinite(cpBodyGetPosition(box).y));
}

TEST_F(KestroPhysicsTest, BadDefinitionsLayNothingAndSayWhy) {
  defineShape("lonely", {{"5,5"}, 0});
  // Three vertices have the indices 0 to 2, so an end index of 3 is the first one out of range.
  defineShape("pastTheEnd", {{"0,0", "1,0", "1,1"}, 3});
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case c : {Case{"missing", "no such ground shape"}, Case{"lonely", "at least two vertices"},
                       Case{"pastTheEnd", "outside its 3 vertices"}}) {
    std::string problem;
    EXPECT_FALSE(physics.addGroundShapes(c.name, cpv(1, 1), cpv(0, 0), 0, kCollisionTrack, &problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
  EXPECT_TRUE(segments().empty());
  // The minimum starts at infinity, so a refused shape that had still touched the bounds would
  // show up as a finite value.
  EXPECT_TRUE(std::isinf(physics.getMinWorldCoords().x));
  EXPECT_FALSE(physics.addDynamicBoxShape(cpv(0, 0), engine::Size(0, 10), cpv(0, 0), 0, 0, 0, false, false).slideJoint);
}

TEST_F(KestroPhysicsTest, MapPointsAreRecordedOnlyWhenAskedAndGoWithTheWorld) {
  defineSlab();
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  EXPECT_EQ(minimap.count(), 0);
  physics.setRecordingMapPoints(true);
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  const int laid = minimap.count();
  EXPECT_GT(laid, 0);
  physics.setMapPointSink(nullptr);
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  EXPECT_EQ(minimap.count(), laid) << "without a sink the points are dropped";
  // The sink is put back before the reset, so that the reset has a filled track to clear.
  physics.setMapPointSink(&minimap);
  physics.reset();
  EXPECT_EQ(minimap.count(), 0) << "a new world starts a new outline";
  physics.addGroundShapes("slab", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
  EXPECT_EQ(minimap.count(), 0) << "and records only when its script asks";
}

TEST(MinimapTrackTest, GrowsWithoutLoss) {
  MinimapTrack track;
  // Each point carries its own index as its coordinates, so a point lost or shifted while the
  // track grows would show at 777.
  for (int i = 0; i < 1200; ++i) track.addMapPoint(cpv(i, -i), {1, 2, 3, 4});
  ASSERT_EQ(track.count(), 1200);
  EXPECT_EQ(track.points()[777].point, (engine::Vec2{777, -777}));
  EXPECT_EQ(track.points()[777].colour, (engine::Color4B{1, 2, 3, 4}));
  track.clearMapPoints();
  EXPECT_EQ(track.count(), 0);
}

}  // namespace
