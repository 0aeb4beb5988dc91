#include "physics/ChipmunkHandles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

int countBodies(cpSpace* space) {
  int n = 0;
  cpSpaceEachBody(
      space, [](cpBody*, void* count) { ++*static_cast<int*>(count); }, &n);
  return n;
}
int countShapes(cpSpace* space) {
  int n = 0;
  cpSpaceEachShape(
      space, [](cpShape*, void* count) { ++*static_cast<int*>(count); }, &n);
  return n;
}
int countConstraints(cpSpace* space) {
  int n = 0;
  cpSpaceEachConstraint(
      space, [](cpConstraint*, void* count) { ++*static_cast<int*>(count); }, &n);
  return n;
}

// A body with a circle, pinned to the space's static body, all owned; the sanitizers see any
// object freed twice or left behind.
struct Pinned {
  explicit Pinned(cpSpace* space) {
    body.reset(cpSpaceAddBody(space, cpBodyNew(1, 1)));
    shape.reset(cpSpaceAddShape(space, cpCircleShapeNew(body.get(), 5, cpvzero)));
    pin.reset(cpSpaceAddConstraint(space, cpPinJointNew(cpSpaceGetStaticBody(space), body.get(), cpvzero, cpvzero)));
  }
  chipmunk::BodyOwner body;
  chipmunk::ShapeOwner shape;
  chipmunk::ConstraintOwner pin;
};

class ChipmunkHandlesTest : public testing::Test {
protected:
  void TearDown() override { cpSpaceFree(space); }
  cpSpace* space = cpSpaceNew();
};

TEST_F(ChipmunkHandlesTest, OwnersLeaveTheSpaceInTheRightOrderWhenTheyGo) {
  {
    Pinned pinned(space);
    EXPECT_EQ(countBodies(space), 1);
    EXPECT_EQ(countShapes(space), 1);
    EXPECT_EQ(countConstraints(space), 1);
  }
  EXPECT_EQ(countBodies(space), 0);
  EXPECT_EQ(countShapes(space), 0);
  EXPECT_EQ(countConstraints(space), 0);
}

TEST_F(ChipmunkHandlesTest, MovingHandsTheObjectOverAndResetFreesItOnce) {
  Pinned pinned(space);
  cpShape* shape = pinned.shape.get();
  chipmunk::ShapeOwner moved = std::move(pinned.shape);
  EXPECT_FALSE(pinned.shape);
  EXPECT_EQ(moved.get(), shape);
  std::vector<chipmunk::ShapeOwner> shapes;
  shapes.push_back(std::move(moved));
  shapes.emplace_back(cpSpaceAddShape(space, cpCircleShapeNew(pinned.body.get(), 2, cpv(3, 0))));
  EXPECT_EQ(countShapes(space), 2);
  shapes.front().reset();
  EXPECT_EQ(countShapes(space), 1);
  shapes.back() = chipmunk::ShapeOwner();  // assigning an empty owner lets go too
  EXPECT_EQ(countShapes(space), 0);
  pinned.pin.reset();
  EXPECT_EQ(countConstraints(space), 0);
  EXPECT_EQ(countBodies(space), 1);
}

// The world's space may go before the truck and the pickups (a race left half way), and a collision
// may take a shape out after the step: each object is still freed once, by its own owner.
TEST(ChipmunkSpaceOwnerTest, ObjectsOutliveTheirSpaceAndShapesTakenOutAfterAStep) {
  chipmunk::SpaceOwner space(cpSpaceNew());
  Pinned pinned(space.get());
  chipmunk::ShapeOwner sensor(
      cpSpaceAddShape(space.get(), cpCircleShapeNew(cpSpaceGetStaticBody(space.get()), 5, cpvzero)));
  cpShapeSetSensor(sensor.get(), cpTrue);
  cpShapeSetCollisionType(sensor.get(), 1);
  cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space.get(), 0, 1);
  handler->beginFunc = [](cpArbiter* arb, cpSpace* s, cpDataPointer) -> cpBool {
    CP_ARBITER_GET_SHAPES(arb, part, touched);
    (void)part;
    cpSpaceAddPostStepCallback(
        s, [](cpSpace* locked, void* shape, void*) { cpSpaceRemoveShape(locked, static_cast<cpShape*>(shape)); },
        touched, nullptr);
    return cpTrue;
  };
  cpSpaceStep(space.get(), 1.0 / 120);
  EXPECT_EQ(cpShapeGetSpace(sensor.get()), nullptr);
  EXPECT_EQ(countShapes(space.get()), 1);
  space.reset();
  EXPECT_EQ(cpBodyGetSpace(pinned.body.get()), nullptr);
  EXPECT_EQ(cpShapeGetSpace(pinned.shape.get()), nullptr);
  EXPECT_EQ(cpConstraintGetSpace(pinned.pin.get()), nullptr);
}

}  // namespace
