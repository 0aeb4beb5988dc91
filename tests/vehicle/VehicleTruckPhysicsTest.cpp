/*
 * Builds whole trucks in a real Chipmunk world and checks how they are assembled, driven, damaged,
 * exploded and cleaned up. The truck, the world, the game manager, the recorded bar calls and the
 * captured log lines come from the VehicleTest fixture and are shared by the helpers below.
 * makeTruck reads the configuration as it stands at that moment, so edits to entry() or manager
 * come before it. A test then calls updateVehicle alone to see what one frame decides while the
 * bodies stay put, or frame() to let the world move as well. Tests that loop over cases call
 * SetUp, dropTruck and TearDown themselves to start afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VehicleFixture.h"

namespace {

using kestro::test::VehicleTest;

// Chipmunk's iterators take a plain function and an untyped pointer, so the result travels through
// out. The type each callback casts to must match what its caller passes.
void collectConstraint(cpConstraint* c, void* out) { static_cast<std::vector<cpConstraint*>*>(out)->push_back(c); }
void countBody(cpBody*, void* out) { ++*static_cast<int*>(out); }
void countShape(cpShape*, void* out) { ++*static_cast<int*>(out); }

// Keeps the order in which the space visits its constraints; the assembly test compares that
// order, not just the members.
std::vector<cpConstraint*> constraintsIn(cpSpace* space) {
  std::vector<cpConstraint*> all;
  cpSpaceEachConstraint(space, collectConstraint, &all);
  return all;
}

class VehicleTruckPhysicsTest : public VehicleTest {
protected:
  cpSpace* space() { return physics.getKestroPhysicsSpace(); }
  // Tests compare this with a count taken earlier, or with 0 where nothing else was added.
  int bodiesInSpace() {
    int n = 0;
    cpSpaceEachBody(space(), countBody, &n);
    return n;
  }
  int shapesInSpace() {
    int n = 0;
    cpSpaceEachShape(space(), countShape, &n);
    return n;
  }
  // Spins the chassis in the air by degrees counter-clockwise, one update every 10 degrees.
  void rotateInTheAir(float degrees) {
    truck->updateVehicle(1.0f / 60);  // take-off angle
    const double start = cpBodyGetAngle(truck->getVehicleBody());
    // 200 degrees gives 20 steps and -560 gives 56. Below 10 degrees there are no steps, so the
    // loop with its division by steps is not entered.
    const int steps = static_cast<int>(std::fabs(degrees) / 10);
    for (int i = 1; i <= steps; ++i) {
      // Each angle is worked out from start, so rounding does not add up over the steps. The world
      // is never stepped here: the bodies stay where they are and only updateVehicle sees the
      // turn.
      cpBodySetAngle(truck->getVehicleBody(), start + (degrees / steps) * i * M_PI / 180.0);
      truck->updateVehicle(1.0f / 60);
    }
  }
};

TEST_F(VehicleTruckPhysicsTest, AssemblyFollowsThePropertyList) {
  // The start point passes through single precision: 0.1 becomes 0.10000000149..., and near 1e8
  // such numbers lie 8 apart, so 1e8 + 3 falls back to 1e8.
  makeTruck(cpv(0.1, 1e8 + 3));  // neither coordinate is a single-precision number
  cpBody* chassis = truck->getVehicleBody();
  ASSERT_NE(chassis, nullptr);
  EXPECT_EQ(cpBodyGetPosition(chassis).x, 0.100000001490116119384765625);
  EXPECT_EQ(cpBodyGetPosition(chassis).y, 1e8);

  // Wheels 200 apart, the front mount 50 above the front wheel: a 200 x 50 box of the chassis mass.
  EXPECT_DOUBLE_EQ(cpBodyGetMass(chassis), 100);
  // The box formula is mass * (width² + height²) / 12, here 100 * (40000 + 2500) / 12, about
  // 354167. The damping tests further down multiply by this moment.
  EXPECT_DOUBLE_EQ(cpBodyGetMoment(chassis), cpMomentForBox(100, 200, 50));
  // A 20-unit wheel turns like a disc of mass 1 and keeps its full mass.
  EXPECT_DOUBLE_EQ(cpBodyGetMass(truck->getFrontWheelBody()), 20);
  // Half of mass times radius squared: 0.5 * 1 * 625 = 312.5 for the front wheel, and 288 for the
  // rear one with its radius of 24.
  EXPECT_DOUBLE_EQ(cpBodyGetMoment(truck->getFrontWheelBody()), 0.5 * 1 * 25 * 25);
  EXPECT_DOUBLE_EQ(cpBodyGetMoment(truck->getRearWheelBody()), 0.5 * 1 * 24 * 24);
  EXPECT_EQ(cpvsub(cpBodyGetPosition(truck->getRearWheelBody()), cpBodyGetPosition(chassis)).x, -100);
  // Collision code has to get from a body back to its truck, so all three bodies must lead to the
  // same one.
  for (cpBody* body : {chassis, truck->getFrontWheelBody(), truck->getRearWheelBody()})
    EXPECT_EQ(VehicleCollisionTarget::of(body), truck.get());

  struct Expected {
    cpShape* shape;
    double radius, elasticity, friction;
    cpCollisionType type;
  };
  const Expected shapes[] = {{truck->getFrontWheelShape(), 25, 0.3, 1.5, kCollisionFrontWheel},
                             {truck->getRearWheelShape(), 24, 0.35, 1.6, kCollisionRearWheel},
                             {truck->getTopShapes().at(0), 20, 1.0, 0.5, kCollisionVehicleTop},
                             {truck->getTopShapes().at(1), 18, 1.0, 0.5, kCollisionVehicleTop},
                             {truck->getBottomShapes().at(0), 15, 0.2, 0.5, kCollisionVehicleBottom}};
  for (const auto& e : shapes) {
    EXPECT_DOUBLE_EQ(cpCircleShapeGetRadius(e.shape), e.radius);
    // The settings are held in single precision and widened, so 0.3 arrives slightly off; the
    // tolerance allows for that.
    EXPECT_NEAR(cpShapeGetElasticity(e.shape), e.elasticity, 1e-6);
    EXPECT_NEAR(cpShapeGetFriction(e.shape), e.friction, 1e-6);
    EXPECT_EQ(cpShapeGetCollisionType(e.shape), e.type);
    // Chipmunk lets no two shapes of the same non-zero group collide. Without it the wheels and
    // the chassis circles would push each other apart wherever they overlap.
    EXPECT_EQ(cpShapeGetFilter(e.shape).group, 1u);
  }
  EXPECT_EQ(cpCircleShapeGetOffset(truck->getTopShapes()[1]).x, 40);

  // Constraints in the space in their order; the rear rest length comes from its own offsets.
  const std::vector<cpConstraint*> expectedOrder = {truck->getFrontGroove(), truck->getFrontSpring(),
                                                    truck->getRearGroove(),  truck->getRearSpring(),
                                                    truck->getFrontMotor(),  truck->getRearMotor()};
  // Chipmunk works through the constraints in the order they were added, so another order would
  // change how the truck moves even with the same joints.
  EXPECT_EQ(constraintsIn(space()), expectedOrder);
  EXPECT_FLOAT_EQ(truck->getFrontRestLength(), 50);
  // The rear mount is 10 across and 40 up from its wheel, giving a rest length of about 41.2 and
  // not the front's 50.
  EXPECT_FLOAT_EQ(truck->getRearRestLength(), std::sqrt(10.0f * 10 + 40 * 40));
  // The groove's ends are in chassis coordinates: the front wheel can slide between 5 and 50 below
  // the chassis centre, and the lower end is where it sits at rest.
  EXPECT_EQ(cpGrooveJointGetGrooveA(truck->getFrontGroove()).y, -5);
  EXPECT_EQ(cpGrooveJointGetGrooveB(truck->getFrontGroove()).y, -50);
  EXPECT_DOUBLE_EQ(cpDampedSpringGetRestLength(truck->getFrontSpring()), 50);
  EXPECT_DOUBLE_EQ(cpDampedSpringGetStiffness(truck->getRearSpring()), 3200);
  EXPECT_DOUBLE_EQ(cpDampedSpringGetDamping(truck->getRearSpring()), 70);
  // The motors start with no rate of their own; the pedals change it later in updateVehicle.
  EXPECT_EQ(cpSimpleMotorGetRate(truck->getFrontMotor()), 0);
  EXPECT_DOUBLE_EQ(cpConstraintGetMaxForce(truck->getRearMotor()), 400000);

  // Each bar is filled once during the set-up, in this order, and with the ratings at 1 each shows
  // full.
  EXPECT_EQ(bars.calls, (std::vector<std::string>{"speed 1.000000", "power 1.000000", "health 1.000000"}));
  EXPECT_EQ(truck->getVehicleAudio()->getEngineState(), 1) << "a race truck starts its engine";
}

TEST_F(VehicleTruckPhysicsTest, RatingsComeFromTheSelectedTruckAndGovernTheMotors) {
  manager.selectedTruck = 5;  // 0.7 speed, 0.65 power, 0.7 health
  makeTruck(cpv(0, 80), 1, true);
  // 70 % of the rate is fixed and the rating governs the other 30 %: 30 * (0.7 + 0.21) = 27.3.
  EXPECT_FLOAT_EQ(truck->getCurrentMaxWheelRate(), 30 * (0.7f + 0.3f * 0.7f));
  // The torque leans more on its rating, with 30 % fixed and 70 % governed: 400000 * (0.3 + 0.455)
  // = 302000.
  EXPECT_FLOAT_EQ(truck->getCurrentWheelTorque(), 400000 * (0.3f + 0.7f * 0.65f));
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.7f);

  // A rating of 0 still leaves a truck that drives, at 21 and 120000; 0.5 lies halfway to the full
  // 30 and 400000.
  const struct { float rating, rate, torque; } cases[] = {{0, 21, 120000}, {0.5f, 25.5f, 260000}, {1, 30, 400000}};
  for (const auto& c : cases) {
    truck->setSpeedGovernorPercentOfMax(c.rating);
    truck->setPowerGovernorPercentOfMax(c.rating);
    EXPECT_FLOAT_EQ(truck->getCurrentMaxWheelRate(), c.rate) << c.rating;
    EXPECT_FLOAT_EQ(truck->getCurrentWheelTorque(), c.torque) << c.rating;
  }
}

TEST_F(VehicleTruckPhysicsTest, MenuTruckIsSilentAndTearDownLeavesOnlyTheWorld) {
  addFloor();
  // Counted with the floor in place but before the truck, so the differences below belong to the
  // truck alone.
  const int bodies = bodiesInSpace(), shapes = shapesInSpace();
  manager.gameMode = GameModeMainMenu;
  makeTruck();
  EXPECT_EQ(truck->getVehicleAudio()->getEngineState(), 0);
  EXPECT_EQ(bodiesInSpace(), bodies + 3);
  // Five shapes: two wheels, two top circles and one bottom circle.
  EXPECT_EQ(shapesInSpace(), shapes + 5);
  dropTruck();
  EXPECT_EQ(bodiesInSpace(), bodies);
  EXPECT_EQ(shapesInSpace(), shapes);
  // The floor brings no constraints, so anything left here would be a joint of the dropped truck,
  // pointing at bodies that are gone.
  EXPECT_TRUE(constraintsIn(space()).empty());
}

TEST_F(VehicleTruckPhysicsTest, SettingUpWithoutARaceContextIsAProgrammerError) {
  std::vector<std::string> asserts;
  engine::AssertHandler previous = engine::setAssertHandler(
      [&](const char*, const char* message, const char*, int) { asserts.emplace_back(message); });
  // Built by hand instead of through makeTruck, so that ratings are set but no race context is
  // given before setupVehicle.
  truck = VehicleTruckPhysics::createWithName("mainTruck", &physics);
  truck->setRatings(1, 1, 1);
  truck->setupVehicle(1, cpv(0, 80), 10);
  // The earlier handler goes back before the first ASSERT, which may leave the test. The temporary
  // handler refers to the local list and must not outlive it.
  engine::setAssertHandler(std::move(previous));
  // One assert and no more: the set-up does not run on into further failures.
  ASSERT_EQ(asserts.size(), 1u);
  EXPECT_NE(asserts[0].find("race context"), std::string::npos) << asserts[0];
}

TEST_F(VehicleTruckPhysicsTest, BadPropertiesAreNamedAndNoTruckIsBuilt) {
  const struct {
    const char* section;
    const char* key;
    const char* value;  // null removes the key
    const char* logged;
  } cases[] = {
      {nullptr, "maxAngularVelocity", nullptr, "vehicles/1/maxAngularVelocity is missing or not a number"},
      {"wheels", "maxWheelRate", "fast", "vehicles/1/wheels/maxWheelRate is missing or not a number"},
      {"wheels", "frontWheelRadius", "12abc", "vehicles/1/wheels/frontWheelRadius is missing"},
      {"graphics", "vehicleSpriteOffset_y", "nan", "vehicles/1/graphics/vehicleSpriteOffset_y"},
      {"mass", "rearWheel", "0", "vehicles/1/mass/rearWheel is 0, outside 0.01 .. 1e+06"},
      {"friction", "vehicleBody", "-1", "vehicles/1/friction/vehicleBody is -1"},
      // Values that read fine and still abort Chipmunk or blow the truck up within steps.
      {"wheels", "springConstantFrontWheel", "1e7", "vehicles/1/wheels/springConstantFrontWheel is 1e+07, too stiff"},
      {"wheels", "springDampingFrontWheel", "-1e9", "vehicles/1/wheels/springDampingFrontWheel is -1e+09, outside"},
      {"mass", "vehicleBody", "1e-30", "vehicles/1/mass/vehicleBody is 1e-30, outside"},
      {"mass", "frontWheel", "1e-30", "vehicles/1/mass/frontWheel is 1e-30, outside"},
      {"wheels", "rearWheelRadius", "1e-20", "vehicles/1/wheels/rearWheelRadius is 1e-20, outside"},
      {"wheels", "maxWheelRate", "-5", "vehicles/1/wheels/maxWheelRate is -5, outside"},
      {"wheels", "rearWheelOffset_x", "1e30", "vehicles/1/wheels/rearWheelOffset_x is 1e+30, outside"},
      {"elasticity", "frontWheel", "50", "vehicles/1/elasticity/frontWheel is 50, outside"},
      {"wheels", "maxWheelTorque", "1e40", "vehicles/1/wheels/maxWheelTorque is missing or not a number"},
      {nullptr, "mass", nullptr, "vehicles/1/mass/vehicleBody is missing"},
      {nullptr, "topShapes", nullptr, "vehicles/1/topShapes is missing"},
  };
  // gtest runs SetUp and TearDown once per test, so the loop calls them itself for each case. The
  // messages are those of the definition's own checks, with the truck's place in the
  // configuration, vehicles/1/, put in front.
  for (const auto& c : cases) {
    SetUp();  // fresh configuration for each case
    engine::Dictionary* dict = c.section ? entry()->objectForKeyAs<engine::Dictionary>(c.section) : entry();
    if (c.value)
      dict->setObject(engine::String::create(c.value), c.key);
    else
      dict->removeObjectForKey(c.key);
    // Drops whatever SetUp logged, so that a match below comes from building this truck.
    logged.clear();
    makeTruck();
    EXPECT_EQ(truck->getVehicleBody(), nullptr) << c.key;
    EXPECT_TRUE(loggedContaining(c.logged)) << c.key << ": " << (logged.empty() ? "" : logged.back());
    // A refusal must leave nothing half built in the world: no chassis, and no wheel either.
    EXPECT_EQ(bodiesInSpace(), 0);
    frame();  // a truck without a chassis updates harmlessly
    dropTruck();
    TearDown();
  }
  // One more set-up for the last case, which asks for truck 7, a number the configuration does not
  // hold. Its TearDown is the one gtest runs at the end.
  SetUp();
  logged.clear();
  makeTruck(cpv(0, 80), 7);
  EXPECT_TRUE(loggedContaining("vehicles/7 is missing"));
  EXPECT_EQ(truck->getVehicleBody(), nullptr);
}

TEST_F(VehicleTruckPhysicsTest, ChassisWithoutSizeIsRefused) {
  auto* wheels = entry()->objectForKeyAs<engine::Dictionary>("wheels");
  // With both wheels at x 0 the chassis box has no width, and with the front wheel and its mount
  // both at y 0 it has no height. The moment is then 100 * (0 + 0) / 12 = 0, and a body cannot
  // turn with that. The front mount keeps its x and stays 100 from its wheel, so the mounts are
  // not what is wrong.
  for (const char* key : {"frontWheelOffset_x", "rearWheelOffset_x", "frontWheelOffset_y"})
    wheels->setObject(engine::String::create("0"), key);
  wheels->setObject(engine::String::create("0"), "frontSuspensionMountOffsetOnVehicle_y");
  makeTruck();
  EXPECT_EQ(truck->getVehicleBody(), nullptr);
  EXPECT_TRUE(loggedContaining("give the chassis no moment"));
}

TEST_F(VehicleTruckPhysicsTest, EmptyChassisOutlinesLeaveWheelsThatStillCollide) {
  // An empty list is allowed where a missing one is refused: the chassis then has no circles, and
  // its mass and moment do not depend on them.
  entry()->setObject(engine::Array::create(), "topShapes");
  entry()->setObject(engine::Array::create(), "bottomShapes");
  addFloor();
  makeTruck(cpv(0, 100));
  EXPECT_TRUE(truck->getTopShapes().empty());
  EXPECT_TRUE(truck->getBottomShapes().empty());
  for (int i = 0; i < 120; ++i) frame();
  // The rear wheel's radius is 24, so its centre settles about that far above the floor. The
  // tolerance of 3 leaves room for the contact to give a little.
  EXPECT_NEAR(cpBodyGetPosition(truck->getRearWheelBody()).y, 24, 3) << "the wheel rests on the floor";
}

// A negative rearW is a wheel rolling clockwise, to the right. Gas drives only when the wheel
// already turns that way and holds it otherwise; brake holds a wheel still rolling forward and
// reverses once it has stopped. Gas and brake together reverse, unless the no-reverse brake is on,
// which holds.
TEST_F(VehicleTruckPhysicsTest, MotorModesFollowPedalsAndRearWheelDirection) {
  makeTruck();
  const float torque = 400000;
  enum { Forward, Backward, Hold, Coast };
  const struct {
    bool gas, brake, noReverse;
    double rearW;
    int mode;
  } cases[] = {
      {true, false, false, -1, Forward}, {true, false, false, 0, Hold},     {true, false, false, 1, Hold},
      {false, false, true, -1, Hold},    {true, true, true, 1, Hold},       {false, false, false, -1, Coast},
      {false, true, false, -1, Hold},    {false, true, false, 0, Backward}, {true, true, false, -1, Backward},
  };
  for (const auto& c : cases) {
    // The rate builds up from its last value, so each case starts from 0; the chassis is stopped
    // as well, because its speed also feeds the rate.
    for (cpConstraint* m : {truck->getFrontMotor(), truck->getRearMotor()}) cpSimpleMotorSetRate(m, 0);
    cpBodySetVelocity(truck->getVehicleBody(), cpvzero);
    cpBodySetAngularVelocity(truck->getRearWheelBody(), c.rearW);
    truck->setGasOn(c.gas);
    truck->setBrakeOn(c.brake);
    truck->setBrakeNoReverseOn(c.noReverse);
    truck->updateVehicle(1.0f / 60);
    // Indexed by the enum above, so the order must match it. From rest one update moves the rate
    // by 0.15, forward or backward.
    const double expectedRate[] = {0.15f, -0.15f, 0, 0};
    // Holding allows 1.5 times the driving torque, 600000, while coasting leaves only a slight
    // drag of 20000.
    const double expectedForce[] = {torque, torque, 1.5 * torque, 20000};
    for (cpConstraint* m : {truck->getFrontMotor(), truck->getRearMotor()}) {
      EXPECT_NEAR(cpSimpleMotorGetRate(m), expectedRate[c.mode], 1e-6) << c.gas << c.brake << c.noReverse << c.rearW;
      EXPECT_DOUBLE_EQ(cpConstraintGetMaxForce(m), expectedForce[c.mode]) << c.gas << c.brake << c.noReverse << c.rearW;
    }
  }
}

TEST_F(VehicleTruckPhysicsTest, DrivingRateJumpsToTheSpeedAndStopsAtTheLimit) {
  makeTruck();
  truck->setGasOn(true);
  // Without this the wheel would count as not rolling forward, and the gas would hold it at rate
  // 0.
  cpBodySetAngularVelocity(truck->getRearWheelBody(), -1);
  // Rolling at 300 units/s: 300 / (2 * 24 * pi) * 9 = 17.9 rad/s.
  cpBodySetVelocity(truck->getVehicleBody(), cpv(300, 0));
  truck->updateVehicle(1.0f / 60);
  EXPECT_NEAR(cpSimpleMotorGetRate(truck->getRearMotor()), 300 / (2 * 24 * M_PI) * 9, 1e-3);
  // Faster than the governed limit: the rate is capped, and one already beyond it stays.
  cpBodySetVelocity(truck->getVehicleBody(), cpv(3000, 0));
  // 3000 units/s would ask for about 179 rad/s by the same formula, far above the limit of 30.
  truck->updateVehicle(1.0f / 60);
  EXPECT_FLOAT_EQ(static_cast<float>(cpSimpleMotorGetRate(truck->getRearMotor())), 30);
  // The limit stops the rate from growing but does not pull it down, so a rate of 45 is left as it
  // is.
  cpSimpleMotorSetRate(truck->getFrontMotor(), 45);
  truck->updateVehicle(1.0f / 60);
  EXPECT_EQ(cpSimpleMotorGetRate(truck->getFrontMotor()), 45);
}

TEST_F(VehicleTruckPhysicsTest, DrivesToTheRightOnTheFloor) {
  addFloor();
  makeTruck(cpv(0, 80));
  truck->setGasOn(true);
  for (int i = 0; i < 180; ++i) frame();
  EXPECT_GT(cpBodyGetPosition(truck->getVehicleBody()).x, 300);
  // One radian is about 57 degrees, well short of lying on its side.
  EXPECT_LT(std::fabs(cpBodyGetAngle(truck->getVehicleBody())), 1.0) << "still upright";
  EXPECT_FALSE(truck->getIsVehicleExploded());
}

TEST_F(VehicleTruckPhysicsTest, BalanceTorqueClampsTiltAndLastsTheWholeFrame) {
  makeTruck();
  truck->setGasOn(true);
  const float stab = 1.5f;  // max(1, 3 * 0.5)
  // Tilt is clamped to -1 .. 1, so 5 acts like 1 and -7 like -1. Each gives 2500000 * 1.5 =
  // 3750000 with the sign of the tilt.
  for (float tilt : {1.0f, 5.0f, -7.0f}) {
    // A chassis that does not spin gets no damping, which leaves the balance torque as the whole
    // sum.
    cpBodySetAngularVelocity(truck->getVehicleBody(), 0);
    truck->setTiltTruckValue(tilt);
    truck->updateVehicle(1.0f / 60);
    EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetTorque(truck->getVehicleBody())),
                    std::copysign(2500000.0f * stab, tilt));
  }
  // Chipmunk 7 clears torque after each step; the truck keeps it for all substeps.
  physics.physicsStep(1.0f / 60);
  // The sign is that of the last tilt in the loop, -7.
  EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetTorque(truck->getVehicleBody())), -2500000.0f * stab);

  // Spin damping: k is the stabilisation factor with a pedal, 2 without.
  const double moment = cpBodyGetMoment(truck->getVehicleBody());
  // At a spin of 0.5 the damping comes to about -531250 with the gas on and -354167 without; tilt
  // is 0, so nothing else adds to it.
  for (bool gas : {true, false}) {
    truck->setGasOn(gas);
    truck->setTiltTruckValue(0);
    cpBodySetAngularVelocity(truck->getVehicleBody(), 0.5);
    truck->updateVehicle(1.0f / 60);
    EXPECT_NEAR(cpBodyGetTorque(truck->getVehicleBody()), -0.5 * moment * (gas ? 3 : 2), 1) << gas;
  }
}

TEST_F(VehicleTruckPhysicsTest, SpinIsLimitedAndANonFiniteTiltIsHarmless) {
  // Started high enough that two seconds of falling meet no ground.
  makeTruck(cpv(0, 100000));
  truck->setTiltTruckValue(1);
  double fastest = 0;
  for (int i = 0; i < 120; ++i) {
    frame();
    fastest = std::max(fastest, std::fabs(cpBodyGetAngularVelocity(truck->getVehicleBody())));
  }
  // Both checks are needed: the first shows that the spin really reaches the limit, the second
  // that it is never passed, not even by rounding.
  EXPECT_NEAR(fastest, 4, 0.01) << "held at maxAngularVelocity";
  EXPECT_LE(fastest, 4.0);

  // A NaN compares false with everything and can slip through a clamp. The torque is dropped to 0
  // and logged before it reaches the chassis.
  truck->setTiltTruckValue(std::nanf(""));
  frame();
  EXPECT_EQ(cpBodyGetTorque(truck->getVehicleBody()), 0);
  EXPECT_TRUE(loggedContaining("chassis torque is not finite"));
}

TEST_F(VehicleTruckPhysicsTest, RunawayChassisIsStoppedDead) {
  makeTruck();
  // Only the chassis and the front wheel are too fast. The slow rear wheel has to stop with them,
  // or the springs would tear at a truck of which one part still moves.
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody()}) cpBodySetVelocity(b, cpv(6001, 0));
  cpBodySetForce(truck->getRearWheelBody(), cpv(10, 10));
  // The tilt asks for torque in the same update, and the stop must win over it.
  truck->setTiltTruckValue(1);
  truck->updateVehicle(1.0f / 60);
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
    EXPECT_EQ(cpvlength(cpBodyGetVelocity(b)), 0);
    EXPECT_EQ(cpvlength(cpBodyGetForce(b)), 0);
    EXPECT_EQ(cpBodyGetTorque(b), 0);
  }
}

TEST_F(VehicleTruckPhysicsTest, BodyBlownUpInsideTheStepExplodesTheTruckInsteadOfAborting) {
  addFloor();
  makeTruck();
  for (int i = 0; i < 10; ++i) frame();
  // Impulses add up past what a double holds: the wheel's velocity becomes infinite inside the step,
  // where Chipmunk's own check would abort the process at the next position update.
  for (int i = 0; i < 400; ++i)
    cpBodyApplyImpulseAtWorldPoint(truck->getFrontWheelBody(), cpv(1e307, 0),
                                   cpBodyGetPosition(truck->getFrontWheelBody()));
  ASSERT_FALSE(std::isfinite(cpBodyGetVelocity(truck->getFrontWheelBody()).x));
  physics.physicsStep(1.0f / 60);
  // The step only notes the blow-up. The explosion, with its message, follows in the frames after
  // it.
  EXPECT_TRUE(truck->getIsBlownUp());
  logged.clear();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(truck->getIsVehicleExploded());
  EXPECT_TRUE(loggedContaining("(numerical blow-up); the truck is exploded"));
  // Afterwards each body must hold finite numbers again, or the next position update would meet
  // the same check.
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
    EXPECT_TRUE(std::isfinite(cpBodyGetPosition(b).x) && std::isfinite(cpBodyGetPosition(b).y));
    EXPECT_TRUE(std::isfinite(cpBodyGetVelocity(b).x));
  }
}

TEST_F(VehicleTruckPhysicsTest, WheelSittingOnItsMountIsRefused) {
  // No groove to slide in and no direction to spring along: NaN at the first step (found by fuzzing).
  auto* wheels = entry()->objectForKeyAs<engine::Dictionary>("wheels");
  // The rear wheel's own offset is (-100, -40), so these two values put its mount exactly on it.
  wheels->setObject(engine::String::create("-100"), "rearSuspensionMountOffsetOnVehicle_x");
  wheels->setObject(engine::String::create("-40"), "rearSuspensionMountOffsetOnVehicle_y");
  makeTruck();
  EXPECT_EQ(truck->getVehicleBody(), nullptr);
  EXPECT_TRUE(loggedContaining("vehicles/1/wheels/rearSuspensionMountOffsetOnVehicle is 0 from its wheel"));
}

TEST_F(VehicleTruckPhysicsTest, BodiesGoneNaNInsideTheStepAreMendedAfterIt) {
  makeTruck();  // in the air: only the truck's own joints carry the NaN from body to body
  frame();
  cpBody* wheel = truck->getFrontWheelBody();
  // Applied 1 above the wheel's centre so that the impulse has a lever arm: the NaN then enters
  // the spin as well as the velocity.
  cpBodyApplyImpulseAtWorldPoint(wheel, cpv(NAN, 0), cpvadd(cpBodyGetPosition(wheel), cpv(0, 1)));
  ASSERT_TRUE(std::isnan(cpBodyGetAngularVelocity(wheel)) && std::isnan(cpBodyGetVelocity(wheel).x));
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(truck->getIsVehicleExploded());
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
    EXPECT_TRUE(std::isfinite(cpBodyGetVelocity(b).x) && std::isfinite(cpBodyGetAngularVelocity(b)));
    EXPECT_TRUE(std::isfinite(cpBodyGetPosition(b).y));
    // The mass is checked too, since a mended body must still be usable by the solver.
    EXPECT_GT(cpBodyGetMass(b), 0);
  }
}

TEST_F(VehicleTruckPhysicsTest, CrashCostsHealthOncePerRegisteredCrash) {
  makeTruck();
  truck->setVehicleHealthToPercent(0.8f);
  truck->setForceOfLastCrash(0.25f);
  // A count of 0 marks the frame in which a crash was registered. updateVehicle takes the damage
  // then and moves the count on to 1, so the second update below finds nothing to charge: 0.8 -
  // 0.25 = 0.55, once.
  truck->setCountSinceBodyContactingGround(0);
  bars.calls.clear();
  truck->updateVehicle(1.0f / 60);
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.55f);
  EXPECT_EQ(truck->getCountSinceBodyContactingGround(), 1);
  EXPECT_EQ(bars.calls, std::vector<std::string>{"health 0.550000"});
  EXPECT_NE(truck->getVehicleSprites()->getVehicleSprite()->getNumberOfRunningActions(), 0u) << "the body shudders";
  truck->updateVehicle(1.0f / 60);
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.55f);

  // The count is brought back before it can grow without end. It returns to 30 and not to 0, which
  // would read as a new crash.
  truck->setCountSinceBodyContactingGround(10001);
  truck->updateVehicle(1.0f / 60);
  EXPECT_EQ(truck->getCountSinceBodyContactingGround(), 30);

  truck->setIsFinishedRace(true);
  truck->setCountSinceBodyContactingGround(0);
  truck->updateVehicle(1.0f / 60);
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.55f) << "no damage after the finish";
}

TEST_F(VehicleTruckPhysicsTest, ExhaustedHealthExplodesUnlessTheRaceIsComplete) {
  makeTruck();
  truck->setVehicleHealthToPercent(0.01f);  // counts as destroyed
  truck->updateVehicle(1.0f / 60);
  EXPECT_TRUE(truck->getIsVehicleExploded());
  // An exploded truck keeps a trace of health instead of an exact zero.
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.0001f);

  // A fresh configuration with the race already complete, set before the truck is made.
  SetUp();
  manager.raceComplete = true;
  makeTruck();
  truck->setVehicleHealthToPercent(0.3f);
  truck->setForceOfLastCrash(0.5f);
  truck->setCountSinceBodyContactingGround(0);
  truck->updateVehicle(1.0f / 60);
  EXPECT_FALSE(truck->getIsVehicleExploded());
  // 0.3 - 0.5 would be below zero, but after a completed race the loss stops at 0.05, above the
  // level that counts as destroyed.
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.05f);
  // Even a direct call is refused, so the guard lies in explodeVehicle and not just in the health
  // check.
  truck->explodeVehicle();
  EXPECT_FALSE(truck->getIsVehicleExploded()) << "a completed race never explodes";
}

TEST_F(VehicleTruckPhysicsTest, FallingBelowTheAltitudeExplodesOnceAndTearsDownCleanly) {
  // Far below the ground, yet with the altitude limit still at its initial minus infinity nothing
  // can be lower than it.
  makeTruck(cpv(0, -1000));
  truck->updateVehicle(1.0f / 60);
  EXPECT_FALSE(truck->getIsVehicleExploded()) << "minus infinity never explodes";

  truck->setExplodeIfBelowThisAltitude(-500);
  truck->updateVehicle(1.0f / 60);
  ASSERT_TRUE(truck->getIsVehicleExploded());
  // The explosion takes all six joints out of the space, and the getters then give null. Code that
  // runs after it must allow for missing motors.
  EXPECT_TRUE(constraintsIn(space()).empty());
  EXPECT_EQ(truck->getFrontMotor(), nullptr);
  EXPECT_EQ(manager.oneShotEffects, std::vector<std::string>{"crash1.wav"});
  EXPECT_EQ(truck->getVehicleAudio()->getEngineState(), 0);
  EXPECT_DOUBLE_EQ(cpShapeGetElasticity(truck->getFrontWheelShape()), 0.99);
  // The wheels are thrown away from the chassis: front to the right, rear to the left.
  EXPECT_GT(cpBodyGetVelocity(truck->getFrontWheelBody()).x, 0);
  EXPECT_LT(cpBodyGetVelocity(truck->getRearWheelBody()).x, 0);
  VehicleTruckSprite* sprites = truck->getVehicleSprites();
  EXPECT_FALSE(sprites->getFrontVerticalSuspension()->isVisible());
  EXPECT_FALSE(sprites->getRearVerticalSuspension()->isVisible());
  EXPECT_EQ(sprites->getVehicleSprite()->getColor(), (engine::Color3B{100, 100, 100}));

  // Asks for a second explosion, which must do nothing: the joints are already gone and the sound
  // must not play twice.
  truck->explodeVehicle();
  truck->setGasOn(true);
  for (int i = 0; i < 5; ++i) frame();  // no motors to drive; no second explosion
  // (the truck's own sound now hears the manager too: the pedals of a wreck make broken noises)
  EXPECT_EQ(std::count(manager.oneShotEffects.begin(), manager.oneShotEffects.end(), "crash1.wav"), 1);
  // A wreck is damped by a factor of 0.05 in place of the 2 or 3 of a running truck, so it tumbles
  // almost freely.
  EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetTorque(truck->getVehicleBody())),
                  static_cast<float>(-cpBodyGetAngularVelocity(truck->getVehicleBody()) *
                                     cpBodyGetMoment(truck->getVehicleBody()) * 0.05));
  dropTruck();  // the sanitizers catch a constraint freed twice
  EXPECT_EQ(bodiesInSpace(), 0);
}

TEST_F(VehicleTruckPhysicsTest, FinishedTruckIsHeldBehindTheFinishThenStoppedOnce) {
  makeTruck(cpv(0, 1000));
  truck->setRaceFinishPoint(cpv(-2000, 0));
  truck->setIsFinishedRace(true);
  const struct {
    // x and angle set the chassis pose. At 0 the truck is pushed left and at -2500 right, while at
    // -600 it is left alone. The torque sign follows the angle: up to lift a level chassis, down
    // at 0.5 radians.
    double x, angle;
    double force, torqueSign;
  } cases[] = {{0, 0, -4000, +1}, {-600, 0.5, 0, -1}, {-2500, 0, 4000, +1}};
  for (const auto& c : cases) {
    cpBodySetPosition(truck->getVehicleBody(), cpv(c.x, 1000));
    cpBodySetAngle(truck->getVehicleBody(), c.angle);
    // No spin means no damping, so the torque is exactly the 500000 that holds the angle.
    cpBodySetAngularVelocity(truck->getVehicleBody(), 0);
    // Keeps the front wheel above the slow speed that triggers the final stop tested below.
    cpBodySetVelocity(truck->getFrontWheelBody(), cpv(10, 0));
    truck->updateVehicle(1.0f / 60);
    for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()})
      EXPECT_EQ(cpBodyGetForce(b).x, c.force) << c.x;
    EXPECT_EQ(cpBodyGetTorque(truck->getVehicleBody()), 500000 * c.torqueSign) << c.x;
  }

  // Slow front wheel: everything stops, once.
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()})
    cpBodySetVelocity(b, cpv(3, 0));
  truck->updateVehicle(1.0f / 60);
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
    EXPECT_EQ(cpvlength(cpBodyGetVelocity(b)), 0);
    EXPECT_EQ(cpvlength(cpBodyGetForce(b)), 0);
  }
  // The same slow speed again: had the stop not been remembered, this update would clear it.
  cpBodySetVelocity(truck->getVehicleBody(), cpv(3, 0));
  truck->updateVehicle(1.0f / 60);
  EXPECT_EQ(cpBodyGetVelocity(truck->getVehicleBody()).x, 3) << "the stop happens once";
  // The damping builds up on the torque left from the frame before.
  cpBodySetAngularVelocity(truck->getVehicleBody(), 0.1);
  const double moment = cpBodyGetMoment(truck->getVehicleBody());
  const double before = cpBodyGetTorque(truck->getVehicleBody());
  truck->updateVehicle(1.0f / 60);
  truck->updateVehicle(1.0f / 60);
  // Each update adds -0.1 * moment * 5, about -177083. The world is not stepped between the two,
  // so the spin stays at 0.1 and the torque builds up twice.
  EXPECT_NEAR(cpBodyGetTorque(truck->getVehicleBody()), before - 2 * 0.1 * moment * 5, 1);
}

TEST_F(VehicleTruckPhysicsTest, FlipsCountFromTheRotationInTheAir) {
  // Counter-clockwise turns count as back flips and clockwise ones as front flips. The first
  // counts somewhere between 190 and 200 degrees, short of a whole turn, and the next needs 360
  // more: 540 still gives one, 560 gives two.
  const struct {
    float degrees;
    std::uint64_t front, back;
  } cases[] = {{190, 0, 0}, {200, 0, 1}, {540, 0, 1}, {560, 0, 2}, {-200, 1, 0}, {-560, 2, 0}};
  for (const auto& c : cases) {
    SetUp();
    makeTruck(cpv(0, 5000));
    rotateInTheAir(c.degrees);
    EXPECT_EQ(truck->getFrontFlipCountCurrentTrack(), c.front) << c.degrees;
    EXPECT_EQ(truck->getBackFlipCountCurrentTrack(), c.back) << c.degrees;
    dropTruck();
    TearDown();
  }
  SetUp();
  makeTruck(cpv(0, 5000));
  // A landing between two half turns restarts the count from the new angle.
  rotateInTheAir(150);
  // A count of 0 says that the rear wheel is on the track. Together the two turns make 300
  // degrees, enough for a flip, but neither reaches it alone.
  truck->setCountSinceRearWheelStoppedContactingTrack(0);
  truck->updateVehicle(1.0f / 60);
  rotateInTheAir(150);
  EXPECT_EQ(truck->getBackFlipCountCurrentTrack(), 0u);
  // Outside a race nothing is counted.
  truck->setGameMode(GameModeGarage);
  // 400 degrees would count in a race, so the 0 comes from the game mode.
  rotateInTheAir(400);
  EXPECT_EQ(truck->getBackFlipCountCurrentTrack(), 0u);
}

TEST_F(VehicleTruckPhysicsTest, TiltSpinsARealBackFlip) {
  makeTruck(cpv(0, 100000));
  truck->setTiltTruckValue(1);
  // Stops at the frame in which the flip is counted, so the angle read below is the one that
  // triggered it; the 200 frames bound a truck that never flips.
  for (int i = 0; i < 200 && truck->getBackFlipCountCurrentTrack() == 0; ++i) frame();
  EXPECT_EQ(truck->getBackFlipCountCurrentTrack(), 1u);
  // Between 198 and 234 degrees, in line with the threshold of the flip table above, plus what the
  // chassis turns within a frame.
  EXPECT_GT(cpBodyGetAngle(truck->getVehicleBody()), 1.1 * M_PI);
  EXPECT_LT(cpBodyGetAngle(truck->getVehicleBody()), 1.3 * M_PI);
}

TEST_F(VehicleTruckPhysicsTest, BoostsDoNotStackAndEndOnTime) {
  makeTruck();
  truck->setSpeedGovernorPercentOfMax(0.5f);  // 25.5
  bars.calls.clear();
  truck->applySpeedBoostPercentageforDuration(2, 1.0f);
  // Ignored while the first boost runs: it changes neither the factor nor the end time. The rate
  // stays at 25.5 * 2 = 51, which may exceed the ungoverned 30, and the bar is set once, to 0.5 *
  // 2.
  truck->applySpeedBoostPercentageforDuration(3, 5.0f);
  EXPECT_FLOAT_EQ(truck->getCurrentMaxWheelRate(), 51);
  EXPECT_EQ(bars.calls, std::vector<std::string>{"speed 1.000000"});
  truck->applyPowerBoostPercentageforDuration(1.5f, 2.0f);
  EXPECT_FLOAT_EQ(truck->getCurrentWheelTorque(), 600000);

  // Long enough to end the one-second speed boost, while the two-second power boost goes on.
  driver.runFor(1.1, 1.0f / 60);
  EXPECT_FALSE(truck->getIsSpeedBoostActive());
  EXPECT_FLOAT_EQ(truck->getCurrentMaxWheelRate(), 25.5f) << "the second boost did not extend the first";
  EXPECT_TRUE(truck->getIsPowerBoostActive());
  driver.runFor(1.0, 1.0f / 60);
  EXPECT_FLOAT_EQ(truck->getCurrentWheelTorque(), 400000);
  // Two sounds for three calls: the speed boost that was ignored made none.
  EXPECT_EQ(manager.oneShotEffects, (std::vector<std::string>{"crash1.wav", "crash1.wav"}));

  // A factor that is not a number is refused before it can reach the motor rate, where it would
  // spread to the bodies.
  truck->applySpeedBoostPercentageforDuration(std::nanf(""), 1.0f);
  EXPECT_FALSE(truck->getIsSpeedBoostActive());
  EXPECT_TRUE(loggedContaining("speed boost of nan"));
}

TEST_F(VehicleTruckPhysicsTest, EachBoostShowsOnItsOwnBarAndLeavesTheOtherAlone) {
  manager.selectedTruck = 5;  // 0.7 speed, 0.65 power
  makeTruck(cpv(0, 80), 1, true);
  // Kept to show later that a finished boost gives back exactly the old values, with no rounding
  // left from multiplying and dividing.
  const float rate = truck->getCurrentMaxWheelRate(), torque = truck->getCurrentWheelTorque();
  bars.calls.clear();
  truck->applyPowerBoostPercentageforDuration(1.2f, 0.5f);
  EXPECT_FLOAT_EQ(truck->getCurrentWheelTorque(), torque * 1.2f);
  EXPECT_EQ(truck->getCurrentMaxWheelRate(), rate);
  EXPECT_EQ(truck->getLastPowerBoost(), 1.2f);
  EXPECT_EQ(truck->getLastSpeedBoost(), 0);
  truck->applySpeedBoostPercentageforDuration(1.25f, 1.0f);
  // Past the end of the power boost at 0.5 s but not of the speed boost at 1 s; the run below
  // takes the total to 1.1 s.
  driver.runFor(0.6, 1.0f / 60);
  EXPECT_FALSE(truck->getIsPowerBoostActive());
  EXPECT_TRUE(truck->getIsSpeedBoostActive());
  EXPECT_EQ(truck->getCurrentWheelTorque(), torque);
  driver.runFor(0.5, 1.0f / 60);
  EXPECT_EQ(truck->getCurrentMaxWheelRate(), rate);
  // Each boost writes to its own bar twice, once at the start with rating times factor, 0.78 and
  // 0.875, and once at the end with the plain rating.
  EXPECT_EQ(bars.calls,
            (std::vector<std::string>{"power " + std::to_string(1.2f * 0.65f), "speed " + std::to_string(1.25f * 0.7f),
                                      "power 0.650000", "speed 0.700000"}));
  truck->applyPowerBoostPercentageforDuration(-1, 1.0f);
  EXPECT_TRUE(loggedContaining("power boost of -1 for 1 s ignored"));
}

TEST_F(VehicleTruckPhysicsTest, HealthPickupsFillUpToFull) {
  makeTruck();
  truck->setVehicleHealthToPercent(0.5f);
  truck->addHealthPercentage(0.3f);
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 0.8f);
  // 0.8 + 0.3 would be 1.1; health is capped at 1 and the bar is told the capped value.
  truck->addHealthPercentage(0.3f);
  EXPECT_FLOAT_EQ(truck->getVehicleHealth(), 1.0f);
  EXPECT_EQ(bars.calls.back(), "health 1.000000");
}

TEST_F(VehicleTruckPhysicsTest, SpritesFollowTheBodies) {
  makeTruck(cpv(50, 300));
  // A quarter turn counter-clockwise swings an offset pointing up to the left, so the sprite sits
  // at 50 - 10 = 40. The engine counts degrees clockwise, hence the rotation of -90.
  cpBodySetAngle(truck->getVehicleBody(), M_PI / 2);
  truck->updateVehicle(1.0f / 60);
  engine::Sprite* body = truck->getVehicleSprites()->getVehicleSprite();
  // The 10-unit sprite offset turns with the chassis.
  EXPECT_NEAR(body->getPositionX(), 40, 1e-3);
  EXPECT_NEAR(body->getPositionY(), 300, 1e-3);
  EXPECT_NEAR(body->getRotation(), -90, 1e-3);
  // Only the chassis was turned, so the wheel's sprite stays with its own body at 50 - 100.
  EXPECT_NEAR(truck->getVehicleSprites()->getRearWheelSprite()->getPositionX(), -50, 1e-3);
}

TEST_F(VehicleTruckPhysicsTest, GhostIsSavedOnce) {
  makeTruck();
  truck->startRecordingGhost();
  EXPECT_TRUE(truck->getGhostRecorder()->getIsRecording());
  truck->stopRecordingGhostAndSaveRecording();
  EXPECT_FALSE(truck->getGhostRecorder()->getIsRecording());
  // Recording may be started again; it is the save that works once per truck. The second call
  // leaves the recorder running because it returns before stopping it.
  truck->startRecordingGhost();
  truck->stopRecordingGhostAndSaveRecording();
  EXPECT_TRUE(truck->getGhostRecorder()->getIsRecording()) << "the second save does nothing";
}

TEST_F(VehicleTruckPhysicsTest, RoofLandingOnTheTrackCostsHealthOnce) {
  addFloor();
  makeTruck(cpv(0, 200));
  for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
    // Upside down: the wheels above the chassis, all falling fast.
    const cpVect offset = cpvsub(cpBodyGetPosition(b), cpv(0, 200));
    // Subtracting the offset instead of adding it mirrors each body through the chassis centre,
    // the same as a half turn. With the chassis angle set to match, the joints start without
    // strain.
    cpBodySetPosition(b, cpvsub(cpv(0, 200), offset));
    cpBodySetVelocity(b, cpv(0, -1500));
  }
  cpBodySetAngle(truck->getVehicleBody(), M_PI);
  truck->setVehicleHealthToPercent(0.9f);
  int crashes = 0;
  float last = truck->getVehicleHealth();
  for (int i = 0; i < 40; ++i) {
    frame();
    // Counts frames in which health fell, so a single impact charged over several frames would
    // show as more than one crash.
    if (truck->getVehicleHealth() < last) ++crashes;
    last = truck->getVehicleHealth();
  }
  EXPECT_EQ(crashes, 1) << "one hard hit, one loss";
  EXPECT_LT(truck->getVehicleHealth(), 0.9f);
  EXPECT_GT(truck->getVehicleHealth(), 0.5f);
  EXPECT_FALSE(truck->getIsVehicleExploded());
}

TEST_F(VehicleTruckPhysicsTest, TruckRestingOnItsRoofForTwoSecondsIsWrecked) {
  // Upright in a race and upside down in the menu are the controls: resting on the roof wrecks a
  // truck only in a race, and both race modes behave alike.
  const struct {
    bool upsideDown;
    int mode;
    bool wrecked;
  } cases[] = {{true, GameModeRace, true},
               {true, GameModeCashBonusRace, true},
               {false, GameModeRace, false},
               {true, GameModeMainMenu, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "upside down " << c.upsideDown << ", mode " << c.mode);
    SetUp();
    manager.gameMode = c.mode;
    addFloor();
    makeTruck(cpv(0, 120));
    if (c.upsideDown) {
      // Lay it on its roof: the wheels above the chassis, everything at rest.
      for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
        const cpVect offset = cpvsub(cpBodyGetPosition(b), cpv(0, 120));
        cpBodySetPosition(b, cpvsub(cpv(0, 120), offset));
      }
      cpBodySetAngle(truck->getVehicleBody(), M_PI);
    }
    truck->setTiltTruckValue(1.0f);        // the player leans with all the pad gives: not enough to roll it over
    for (int i = 0; i < 60; ++i) frame();  // settles
    EXPECT_FALSE(truck->getIsVehicleExploded());
    // 160 frames are over 2.6 seconds, but the time spent settling does not count as rest, so the
    // truck must still be whole. The next 30 frames take it past the limit.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_FALSE(truck->getIsVehicleExploded()) << "not yet two seconds at rest";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(truck->getIsVehicleExploded(), c.wrecked);
    // The x of the rotation is the cosine of the angle, negative once the chassis is turned more
    // than 90 degrees either way.
    EXPECT_EQ(cpBodyGetRotation(truck->getVehicleBody()).x < 0, c.upsideDown) << "tilt alone never turned it";
    if (c.wrecked) {
      EXPECT_LE(truck->getVehicleHealth(), 0.01f);
    }
  }
}

}  // namespace

// Poses a race truck comes to rest in where no input moves it on, and two where it is not stuck.
class VehicleRestRulesTest : public VehicleTruckPhysicsTest {
protected:
  // One outline laid as it stands, in world coordinates.
  void addGround(std::vector<std::string> outline) {
    // The name ties the two calls together: the outline is defined as "ground" and then added to
    // the world under that name, at scale 1 and at the origin.
    defineShape("ground", {std::move(outline), 1});
    physics.addGroundShapes("ground", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
    physics.initCollisionDetection();
  }
  // Bumpers beyond the wheels, as the real trucks have, for a truck that can bridge a gap.
  void addBumpers() {
    // Changes the configuration, so it has to run before makeTruck reads it. The circles reach
    // from 160 to 190 on each side and rest on the edges of a gap 150 either way, while the
    // wheels, ending at 125, hang inside it.
    auto* bottom = entry(1)->objectForKeyAs<engine::Array>("bottomShapes");
    for (const char* x : {"-175", "175"}) {
      auto* circle = engine::Dictionary::create();
      circle->setObject(engine::String::create(x), "x");
      circle->setObject(engine::String::create("-30"), "y");
      circle->setObject(engine::String::create("15"), "r");
      bottom->addObject(circle);
    }
  }
  // The whole truck turned counter-clockwise about its chassis.
  void turnTruck(double degrees) {
    const cpVect centre = cpBodyGetPosition(truck->getVehicleBody());
    const cpVect rotation = cpvforangle(degrees * M_PI / 180.0);
    for (cpBody* b : {truck->getVehicleBody(), truck->getFrontWheelBody(), truck->getRearWheelBody()}) {
      // The chassis itself has offset zero and stays put while the wheels swing round it. Turning
      // all three together keeps springs and grooves at their rest lengths, so the pose begins
      // without a kick.
      cpBodySetPosition(b, cpvadd(centre, cpvrotate(cpvsub(cpBodyGetPosition(b), centre), rotation)));
      cpBodySetAngle(b, cpBodyGetAngle(b) + degrees * M_PI / 180.0);
    }
  }
};

TEST_F(VehicleRestRulesTest, TruckAtRestWhereNoInputMovesItOnIsWreckedAndAWaitingOneIsNot) {
  // Shared by the two poses that must never be wrecked: one waits without a pedal, the other keeps
  // moving.
  const std::vector<std::string> flat = {"-5000,0", "5000,0", "5000,-50", "-5000,-50"};
  const struct Case {
    const char* pose;
    std::vector<std::string> ground;
    bool bumpers;
    cpVect start;
    double degrees;
    bool gas;
    float restSeconds;  // from coming to rest to the wreck; 0: never wrecked
  } cases[] = {
      // Leaning back past upright in a shaft, the rear wheel against a kerb and the roof against the
      // wall, no pedal pressed: short of the roof's 120 degrees.
      {"on its tail",
       {"-50,400", "-50,0", "90,0", "90,60", "5000,60", "5000,-50", "-200,-50", "-200,400"},
       false,
       cpv(0, 110),
       105,
       false,
       VehicleTruckPhysics::kRestOffWheelsSeconds},
      // On its bumpers across a gap, both wheels hanging in it.
      {"on its belly across a gap",
       {"-5000,0", "-150,0", "-150,-2000", "150,-2000", "150,0", "5000,0", "5000,-2050", "-5000,-2050"},
       true,
       cpv(0, 60),
       0,
       true,
       VehicleTruckPhysics::kRestOffWheelsSeconds},
      // On its wheels with the gas pressed, going nowhere.
      {"wedged against a wall",
       {"-5000,0", "200,0", "200,400", "300,400", "300,-50", "-5000,-50"},
       false,
       cpv(0, 80),
       0,
       true,
       VehicleTruckPhysics::kStalledOnWheelsSeconds},
      {"standing on its wheels, no pedal", flat, false, cpv(0, 80), 0, false, 0},
      {"driving on open road", flat, false, cpv(-4000, 80), 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    // A fresh world for each pose.
    dropTruck();
    TearDown();
    // The world outlives SetUp and TearDown, so the last pose's ground has to be cleared out
    // explicitly.
    physics.reset();
    SetUp();
    manager.gameMode = GameModeRace;
    addGround(c.ground);
    if (c.bumpers) addBumpers();
    makeTruck(c.start);
    // The truck is built level and turned afterwards, since makeTruck takes a position but no
    // angle here.
    turnTruck(c.degrees);
    truck->setGasOn(c.gas);
    // -1 stands for "not at rest" and "not wrecked yet". The loop ends at the wreck or after 8
    // seconds.
    double restSince = -1, wreckedAt = -1;
    double wreckAngle = 0;
    for (int i = 0; i < 8 * 60 && wreckedAt < 0; ++i) {
      frame();
      cpBody* chassis = truck->getVehicleBody();
      const double t = (i + 1) / 60.0;
      if (truck->getIsVehicleExploded()) {
        wreckedAt = t;
        // Brings the angle into -180 .. 180, so that whole turns made on the way do not hide the
        // pose: 465 degrees becomes 105.
        wreckAngle = std::remainder(cpBodyGetAngle(chassis) * 180 / M_PI, 360.0);
      } else if (cpvlength(cpBodyGetVelocity(chassis)) < 40 && std::fabs(cpBodyGetAngularVelocity(chassis)) < 1) {
        // Keeps the first moment of the present rest. Any faster movement sets it back to -1, so
        // the time is measured from the last time the truck came to rest.
        if (restSince < 0) restSince = t;
      } else {
        restSince = -1;
      }
    }
    if (c.restSeconds == 0) {
      EXPECT_LT(wreckedAt, 0) << "wrecked at " << wreckedAt << " s";
      continue;
    }
    ASSERT_GE(wreckedAt, 0) << "never wrecked; at rest since " << restSince << " s";
    // The tolerance is three frames, as the test's own idea of rest need not begin in the same
    // frame as the truck's.
    EXPECT_NEAR(wreckedAt - restSince, c.restSeconds, 0.05) << "at rest since " << restSince << " s";
    EXPECT_LE(truck->getVehicleHealth(), 0.01f);
    // Past 120 degrees the roof rule could have caused the wreck, and the case would prove nothing
    // about the rule it is meant for.
    EXPECT_LT(std::fabs(wreckAngle), 120) << "the pose is not one of the roof";
  }
}
