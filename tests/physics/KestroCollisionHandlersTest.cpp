/*
 * Drives the collision handlers by stepping a real Chipmunk space and reading back what they did
 * to one truck, a sensor action and the world's exploded flag. The fixture lays a flat floor and
 * installs the handlers; a test then places circles whose body leads back to the truck, with an
 * overlap or speed chosen to land on one side of a limit. The truck is shared by the cases of a
 * test, so its counters are set again before the step that may change them.
 */
#include <gtest/gtest.h>

#include "physics/ChipmunkCompat.h"
#include "physics/KestroSensorAction.h"
#include "physics/Units.h"
#include "support/WorldFixture.h"
#include "vehicle/VehicleRaceContext.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// A vehicle part for the handlers: a circle on its own body whose user data is a truck.
struct Part {
  Part(cpSpace* space, VehicleTruckPhysics* truck, cpCollisionType type, cpVect position, double radius = 10) {
    body = cpBodyNew(10, cpMomentForCircle(10, 0, radius, cpvzero));
    cpBodySetPosition(body, position);
    VehicleCollisionTarget::attachTo(body, truck);
    cpSpaceAddBody(space, body);
    shape = cpCircleShapeNew(body, radius, cpvzero);
    cpShapeSetCollisionType(shape, type);
    // Shapes of the same non-zero group do not collide in Chipmunk, so two overlapping parts meet
    // the ground or the sensor but not each other.
    chipmunk::setShapeGroup(shape, 1);
    cpSpaceAddShape(space, shape);
  }
  // The shape goes before the body, because it still refers to the body it was made on.
  ~Part() {
    chipmunk::freeShape(shape);
    chipmunk::freeBody(body);
  }
  cpBody* body;
  cpShape* shape;
};

class KestroCollisionHandlersTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    truck = VehicleTruckPhysics::createWithName("mainTruck", &physics);
    truck->setRaceContext(&VehicleRaceContext::neutral());
    // A flat floor from x -1000 to 1000 at y 0.
    defineShape("floor", {{"-1000,-50", "1000,-50", "1000,0", "-1000,0"}, 2});
    physics.addGroundShapes("floor", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
    physics.initCollisionDetection();
  }
  // One bare step instead of physicsStep, which takes twelve, so an outcome can be tied to a
  // single step.
  void step() { cpSpaceStep(space(), 1.0 / 120); }
  cpSpace* space() { return physics.getKestroPhysicsSpace(); }
  engine::RefPtr<VehicleTruckPhysics> truck;
};

TEST_F(KestroCollisionHandlersTest, DeepContactThrowsThePartOutAndSkipsTheCounter) {
  struct Case {
    double depth;
    bool rescued;
  };
  for (const Case c : {Case{10.5, true}, Case{9.9, false}}) {
    // The lowest point of the circle lies depth below the floor: 10.5 puts the centre at 9.5 and
    // the bottom at -10.5. The wheel is freed at the end of the pass, so the next depth starts as
    // a new contact.
    Part wheel(space(), truck, kCollisionFrontWheel, cpv(0, 20 - c.depth), 20);
    truck->setCountSinceFrontWheelStoppedContactingTrack(5);
    step();
    if (c.rescued) {
      EXPECT_GT(cpBodyGetVelocity(wheel.body).y, 4000) << "impulse of 100000 on a 10 kg wheel";
      EXPECT_EQ(truck->getCountSinceFrontWheelStoppedContactingTrack(), 5);
    } else {
      // The solver may still push a shallow wheel upwards, so its speed has just an upper bound
      // here.
      EXPECT_LT(cpBodyGetVelocity(wheel.body).y, 1000);
      EXPECT_EQ(truck->getCountSinceFrontWheelStoppedContactingTrack(), 0);
    }
  }
}

TEST_F(KestroCollisionHandlersTest, OnlyWheelsResetTheirCounters) {
  // Radius 10 at height 9.5 sinks 0.5 into the floor, well short of the depth that triggers a
  // rescue.
  Part rear(space(), truck, kCollisionRearWheel, cpv(0, 9.5));
  Part bottom(space(), truck, kCollisionVehicleBottom, cpv(300, 9.5));
  truck->setCountSinceRearWheelStoppedContactingTrack(7);
  truck->setCountSinceFrontWheelStoppedContactingTrack(7);
  step();
  EXPECT_EQ(truck->getCountSinceRearWheelStoppedContactingTrack(), 0);
  EXPECT_EQ(truck->getCountSinceFrontWheelStoppedContactingTrack(), 7) << "a bottom shape resets nothing";
}

TEST_F(KestroCollisionHandlersTest, RoofHitsRecordACrashOnlyWhenFastAndNotRecent) {
  struct Case {
    double speed;
    int countBefore;
    float force;
    int countAfter;
  };
  // Speeds of the world the threshold (300) and the damage were set for; this world's are
  // units::kSpeedScale times more for the same fall.
  const Case cases[] = {{299, 30, 0.0f, 30}, {301, 30, 0.05f * 301 / 300, 0}, {600, 30, 0.1f, 0}, {600, 29, 0.0f, 29}};
  // The expected force is 0.05 at speed 300 and grows in proportion, so 600 gives 0.1. The first
  // case fails on speed alone and the last on the count alone, 29 where 30 is enough.
  for (const Case& c : cases) {
    // Starts 0.5 above the floor. cpSpaceStep moves bodies before it looks for collisions, so the
    // part crosses the gap at the speed set below and hits within the one step.
    Part top(space(), truck, kCollisionVehicleTop, cpv(0, 10.5));
    cpBodySetVelocity(top.body, cpv(0, -c.speed * units::kSpeedScale));
    truck->setForceOfLastCrash(0);
    truck->setCountSinceBodyContactingGround(c.countBefore);
    step();
    EXPECT_NEAR(truck->getForceOfLastCrash(), c.force, 1e-4) << c.speed << "/" << c.countBefore;
    EXPECT_EQ(truck->getCountSinceBodyContactingGround(), c.countAfter);
  }
}

TEST_F(KestroCollisionHandlersTest, SensorFiresOnceForTheFirstPartThatTouchesIt) {
  physics.addDynamicBoxShape(cpv(0, 5), engine::Size(40, 40), cpv(0.5, 0.5), 0, 0, 0, false, false);
  const int index = physics.createSensorAction();
  KestroSensorAction* action = physics.getSensorData(index);
  action->setSensorActionType(SensorActionTypeMoveBy);
  action->setActionNumber(1);
  action->setMoveByVect({100, 0});
  action->setMaxBias(50);
  cpShape* circle = cpCircleShapeNew(cpSpaceGetStaticBody(space()), 30, cpv(500, 100));
  cpShapeSetSensor(circle, cpTrue);
  cpShapeSetCollisionType(circle, kCollisionSensor);
  // The shape stores just this pointer, so the variable has to outlive the steps in which a
  // handler may read it.
  t_sensorLookupNumber lookup{index};
  cpShapeSetUserData(circle, &lookup);
  cpSpaceAddShape(space(), circle);

  int fired = 0;
  delegate.effects.clear();
  {
    Part front(space(), truck, kCollisionFrontWheel, cpv(500, 100));
    step();
    // Taken before the second part exists, so the same total at the end proves that the later
    // touch added nothing.
    fired = static_cast<int>(delegate.effects.size());
    Part rear(space(), truck, kCollisionRearWheel, cpv(510, 100));
    step();
    step();
  }
  EXPECT_EQ(fired, 2) << "winch and winch2";
  EXPECT_EQ(delegate.effects.size(), 2u) << "the second part finds the sensor spent";
  EXPECT_EQ(cpShapeGetUserData(circle), nullptr);
  EXPECT_TRUE(action->getIsActionComplete());
  chipmunk::freeShape(circle);
}

TEST_F(KestroCollisionHandlersTest, CrashTerrainTakesTheHealthOncePerWorld) {
  defineShape("spikes", {{"2000,0", "2200,0", "2200,50", "2000,50"}, 2});
  // Ground shapes chain from the end point; this moves it back from the end of the floor.
  physics.setGroundSegmentEndPoint(cpv(0, 0));
  physics.addGroundShapes("spikes", cpv(1, 1), cpv(0, 0), 0, kCollisionCrashTerrain);
  const cpVect top = physics.getPreviousShapeData().centre;
  {
    // The spikes are 50 high, so their top edge is 25 above the centre, and a circle of radius 10
    // at 30 overlaps it by 5.
    Part a(space(), truck, kCollisionVehicleTop, cpv(top.x, top.y + 30));
    Part b(space(), truck, kCollisionRearWheel, cpv(top.x + 10, top.y + 30));
    step();
    EXPECT_EQ(truck->getVehicleHealth(), 0.0f);
    // Both parts still touch the spikes, so a handler that acted again would bring this back to 0
    // in the next step.
    truck->setVehicleHealthToPercent(0.8f);
    step();
    EXPECT_EQ(truck->getVehicleHealth(), 0.8f) << "latched until the world is rebuilt";
  }
  EXPECT_TRUE(physics.getIsVehicleExploded());
  // The parts have left the space by now, which matters because reset starts a new world.
  physics.reset();
  EXPECT_FALSE(physics.getIsVehicleExploded());
}

}  // namespace
