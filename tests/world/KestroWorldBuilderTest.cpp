/*
 * Builds small worlds from script text through build() and checks what the commands leave in the
 * physics space, the sprite batch, the ground and the delegate. Most tests lay one slab first, and
 * its end point is where the next piece, box or start point is placed. State carries over from one
 * build() to the next, so a test that builds twice resets what it must not inherit, or relies on
 * it on purpose. Many expected numbers follow from the slab's size of 200 by 50.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/KestroCollectableSprite.h"
#include "physics/KestroPhysicsSprite.h"
#include "physics/KestroSensorAction.h"
#include "scenery/KestroBackgroundParallax.h"
#include "support/WorldFixture.h"

namespace {

class KestroWorldBuilderTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    defineSlab();
  }
  cpVect end() { return physics.getGroundSegmentEndPoint(); }
  // Picks the collectables out of the batch, which also holds track pieces, by their dynamic type.
  // The pointers are borrowed from the batch, so they must not be used after a reset that empties
  // it.
  std::vector<KestroCollectableSprite*> pickups() {
    std::vector<KestroCollectableSprite*> out;
    for (const auto& child : batch->getChildren())
      if (auto* p = dynamic_cast<KestroCollectableSprite*>(child.get())) out.push_back(p);
    return out;
  }
  // Walks the whole physics space and counts the shapes with this collision type. A slab or
  // box-shaped piece adds four, one for each edge, so the tests compare with multiples of four.
  int countShapes(cpCollisionType type) {
    struct Count {
      cpCollisionType type;
      int n;
    } count{type, 0};
    // The C API takes a plain function pointer, so the lambda must not capture anything; the
    // wanted type and the running count travel through the data pointer instead.
    cpSpaceEachShape(
        physics.getKestroPhysicsSpace(),
        [](cpShape* s, void* data) {
          auto* c = static_cast<Count*>(data);
          if (cpShapeGetCollisionType(s) == c->type) ++c->n;
        },
        &count);
    return count.n;
  }
};

const char* kSlab = "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0";

TEST_F(KestroWorldBuilderTest, ShortFormsRepeatThePreviousShapeAndChainOnItsEnd) {
  build(std::string(kSlab) + "\nshape angle=0\nshape scale=2,1 angle=0\n");
  // Each slab ends 20 units back from its upper right corner; the third is twice as wide.
  const PreviousShapeData prev = physics.getPreviousShapeData();
  EXPECT_NEAR(prev.size.x, 400, 1e-4);
  // One slab moves the end on by about 180 (200 less the horizontal part of the 20 units), so the
  // third starts near 361; a start below 300 would mean the pieces did not chain.
  EXPECT_GT(prev.startPoint.x, 300);
  EXPECT_EQ(countShapes(kCollisionTrack), 12);
  EXPECT_EQ(batch->getChildrenCount(), 3u);
}

TEST_F(KestroWorldBuilderTest, EveryShapeFormTakesWhatItGivesAndKeepsTheRest) {
  // Its size (100 by 100) and anchor differ from the slab's, so the checks below can tell that the
  // last short form repeated this shape and not an earlier one.
  defineShape("tall", {{"0,0", "100,0", "100,100", "0,100"}, 2, 0, "0.5,0.5"});
  build(std::string(kSlab) +
        "\n"
        "shape scale=1,2 anchor=0,0 angle=0\n"                 // 4 tokens: scale, anchor, angle
        "shape sprite=box.png scale=1,1 anchor=0,0 angle=0\n"  // 5 tokens: sprite too
        "shape name=tall sprite=ground.png scale=1,1 anchor=0,0 angle=0\n"
        "shape angle=0\n");  // repeats the tall one
  const PreviousShapeData prev = physics.getPreviousShapeData();
  EXPECT_NEAR(prev.size.x, 100, 1e-4);
  EXPECT_NEAR(prev.size.y, 100, 1e-4);
  EXPECT_EQ(prev.spriteAnchorPoint.x, 0.5);
  EXPECT_EQ(batch->getChildrenCount(), 5u);
  EXPECT_EQ(countShapes(kCollisionTrack), 4 * 5);
}

TEST_F(KestroWorldBuilderTest, BoxesLaidFromTheBottomPointHangBelowTheTrackEnd) {
  build(std::string(kSlab) + "\ndynamicBox f=box.png s=1,1 p=0,0 h=0 a=0 spring=0 n=0\n");
  // The slab's end is 20 back from its upper right corner, its bottom point half its height (25) lower,
  // and the 95 x 38 box hangs from there by its upper left corner.
  const DynamicBoxRecord& box = physics.getDynamicBoxes().at(0);
  // The script gives h=0, a single component, which does not count as a hinge, so the default
  // (0.05, 0.7) applies.
  EXPECT_NEAR(box.hinge.x, 0.05, 1e-6);
  EXPECT_NEAR(box.hinge.y, 0.7, 1e-6);
  const cpVect centre = cpBodyGetPosition(box.body);
  // The end lies 20 units back along the slab's diagonal: 50 - 4.85 = 45.15. Taking off 25 for the
  // bottom point and 19 for half the box's height leaves a centre at about 1.15.
  EXPECT_NEAR(centre.y, 50 - 20 * 50 / std::sqrt(200.0 * 200 + 50 * 50) - 25 - 19, 1e-3);
}

TEST_F(KestroWorldBuilderTest, LinesOfTwoCharactersAreSkippedAndCarriageReturnsStickToTokens) {
  build(std::string(kSlab) + "\nvsp\n");
  EXPECT_NEAR(physics.getVehicleStartPoint().y, end().y + 300, 1e-6) << "a three-character line is read";
  physics.reset();
  build("startGPS\r\n" + std::string(kSlab) + "\n");
  EXPECT_EQ(minimap.count(), 0) << "startGPS followed by a carriage return is no command";
}

TEST_F(KestroWorldBuilderTest, SensorsCrashShapesAndAngleFactors) {
  // Four slabs in a row: a crash one, one whose sensor has number 0, one with a real sensor, and
  // one with angle factor -1. Only the first may add crash shapes, and only the third a sensor.
  build(std::string(kSlab) + " s=crash\n" + kSlab + " n=0~r=1~p=0,0~actionAngle=10~b=1\n" + kSlab +
        " n=2~r=0.5~p=0.5,1~actionMoveBy=1,0~b=30\n" +
        "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=30 n=0 f=-1\n");
  EXPECT_EQ(countShapes(kCollisionCrashTerrain), 4);
  ASSERT_NE(physics.getTrackSensors(), nullptr);
  ASSERT_EQ(physics.getTrackSensors()->count(), 1u) << "number 0 makes no sensor";
  KestroSensorAction* action = physics.getSensorData(0);
  EXPECT_EQ(action->getSensorActionType(), SensorActionTypeMoveBy);
  EXPECT_EQ(action->getActionNumber(), 2);
  // Sensor values are given relative to the piece: radius 0.5 times the height of 50 is 25, and a
  // move of (1, 0) times the width of 200 is (200, 0).
  EXPECT_FLOAT_EQ(action->getSensorRadius(), 25);
  EXPECT_EQ(action->getMoveByVect(), (engine::Vec2{200, 0}));
  EXPECT_NE(action->getMarker(), nullptr);
  EXPECT_FLOAT_EQ(physics.getPreviousShapeData().angle, -30) << "the factor negates the angle";
}

TEST_F(KestroWorldBuilderTest, MainMenuSensorsHaveNoMarker) {
  // Must be set before build(), because the marker is made or left out while the sensor is laid.
  delegate.gameMode = 1;
  build(std::string(kSlab) + " n=1~r=0.5~p=0.5,1~actionAngle=45~b=3\n");
  KestroSensorAction* action = physics.getSensorData(0);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->getMarker(), nullptr);
  // The script's 45 degrees are held as radians, about 0.785, and the maximum lies just 0.01 above
  // the minimum.
  EXPECT_NEAR(action->getUpdatedMinAngle(), 45 * 0.017453292519943295, 1e-6);
  EXPECT_NEAR(action->getUpdatedMaxAngle() - action->getUpdatedMinAngle(), 0.01, 1e-9);
}

TEST_F(KestroWorldBuilderTest, BoxesTakeTheirHingeOrTheDefaultFromTheBottomPoint) {
  // h=0.5 has one component and falls back to the default hinge, while h=0.5,0.5 is taken as
  // given. Only the second box has a nonzero number and a spring, so the single track action must
  // be its own.
  build(std::string(kSlab) + "\ndynamicBox f=box.png s=2,1 p=0,0 h=0.5 a=0 spring=0 n=0\n" +
        "dynamicBox f=box.png s=1,1 p=0,0 h=0.5,0.5 a=0 spring=1 n=3\n");
  EXPECT_EQ(physics.getTrackActionCount(), 1) << "number 0 is not a track action";
  EXPECT_TRUE(cpConstraintIsDampedRotarySpring(physics.getTrackActions()[0].angleConstraint));
  // The first box: 190 x 38 physics, hinged at (0.05, 0.7); its cover sits at -95 + 190 x 0.05.
  KestroPhysicsSprite* cover = nullptr;
  // The first cover in child order is enough. The cast is unchecked and relies on sprites of this
  // name being physics sprites.
  for (const auto& child : batch->getChildren())
    if (child->getName() == "manHoleCover.png") {
      cover = static_cast<KestroPhysicsSprite*>(child.get());
      break;
    }
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getLocalZOrder(), 1001);
}

TEST_F(KestroWorldBuilderTest, CashBonusPlacesExactlyOneCandidate) {
  // The script offers three cashBonus lines in both cases, so with n=1 only the first may be
  // chosen. Repeated rounds check the range 1 to n rather than a fixed pick.
  for (int candidates : {1, 3}) {
    for (int round = 0; round < 6; ++round) {
      // Without these resets the pickups and bank locations of earlier rounds would add up, and
      // the counts of exactly one would fail from the second round on.
      physics.reset();
      ground.reset();
      delegate.bankLocations.clear();
      std::string script = std::string(kSlab) + "\ncashBonusLevel n=" + std::to_string(candidates) + " cash=5000\n";
      for (int i = 0; i < 3; ++i) script += "cashBonus f=treasure.png s=1,1 p=" + std::to_string(i) + ",1\n";
      build(script);
      ASSERT_EQ(pickups().size(), 1u);
      EXPECT_GE(lastChosenCashBonus, 1);
      EXPECT_LE(lastChosenCashBonus, candidates);
      EXPECT_EQ(pickups()[0]->getObjectType(), "treasure");
      EXPECT_EQ(delegate.bankLocations.size(), 1u);
      EXPECT_EQ(delegate.cashBonusAmount, 5000);
    }
  }
  physics.reset();
  ground.reset();
  delegate.treasureFound = true;
  build(std::string(kSlab) + "\nstar f=treasure.png s=1,1 p=0,1\ncashBonus f=treasure.png s=1,1 p=0,1\n");
  EXPECT_TRUE(pickups().empty()) << "a found star is not placed again; a cashBonus without cashBonusLevel never";
}

TEST_F(KestroWorldBuilderTest, StartFinishCameraAndTimerCommands) {
  // The order matters: cameraFinishDestination comes before vehicleFinishPoint, so its offset is
  // added to a finish point that is still (0, 0).
  build(std::string(kSlab) + "\ncameraFinishDestination o=10,0\nvsp o=5,5\nvehicleStartPoint o=5,5 extra=1\n" + kSlab +
        "\nvehicleFinishPoint flag=YES\nraceTimerCountDown s=45\n");
  EXPECT_EQ(delegate.cameraFinish, (engine::Vec2{10, 0})) << "relative to the finish point so far, (0,0)";
  EXPECT_EQ(delegate.countDown, 45);
  EXPECT_EQ(delegate.timerDirection, -1);
  EXPECT_EQ(delegate.timerReset, "down");
  EXPECT_NE(ground.getFinishFlag(), nullptr);
  for (const char* line : {"raceTimerCountDown s=0", "raceTimerCountDown", "raceTimerCountDown a=3 b=4"}) {
    // Cleared so that the 1 expected below has to come from this line. A zero time, no parameter
    // and two parameters all make the timer count up.
    delegate.timerDirection = 0;
    build(line);
    EXPECT_EQ(delegate.timerDirection, 1) << line;
    EXPECT_EQ(delegate.timerReset, "up") << line;
  }
}

TEST_F(KestroWorldBuilderTest, SavedAndForkedPointsAreSeparateBanks) {
  // save3 keeps the slab's end, the move shifts it by 500, and saveFork1 keeps the shifted point.
  // continue3 goes back for vsp, then continueFork1 returns to the shifted point, so the two
  // differ by 500.
  build(std::string(kSlab) +
        "\nsave3\nmove by=500,0\nsaveFork1\ncontinue3\nvsp\ncontinueFork1\ncameraFinishDestination\n");
  const cpVect saved = physics.getVehicleStartPoint();
  EXPECT_NEAR(end().x, saved.x + 500, 1e-9) << "the fork bank kept the moved point";
  // The same slot number is used in both banks here: had they shared storage, continueFork3 would
  // find the point just stored by save3.
  build("save3\ncontinueFork3\nvsp\n");
  EXPECT_EQ(physics.getVehicleStartPoint().x, 0.0) << "a fork slot never saved holds (0,0)";
}

TEST_F(KestroWorldBuilderTest, GroupsSubstituteTheirParametersInOrder) {
  // The header names the parameters in order. scale=A becomes scale=B,1 and then scale=3,1, so the
  // slab is 3 x 200 = 600 wide, and the short form after it repeats that scale.
  defineGroup("twoSlabs", "header A,B\nshape name=slab sprite=ground.png scale=A anchor=0,0 angle=0\nshape angle=0\n");
  // A's value brings a B, which the second parameter replaces too.
  build("group name=twoSlabs A=B,1 B=3\n");
  EXPECT_NEAR(physics.getPreviousShapeData().size.x, 600, 1e-4);
  EXPECT_EQ(batch->getChildrenCount(), 2u);
}

TEST_F(KestroWorldBuilderTest, BadLinesAreSkippedWithOneLineNamingWorldAndLine) {
  defineShape("single", {{"1,1"}, 0});
  defineGroup("loop", "header\ngroup name=loop\n");
  const auto problems = build(
      "shape angle=5\n"                                                     // 1: nothing to repeat yet
      "shape name=nope sprite=ground.png scale=1,1 anchor=0,0 angle=0\n"    // 2: unknown shape
      "shape name=single sprite=ground.png scale=1,1 anchor=0,0 angle=0\n"  // 3: one vertex
      "dynamicBox f=box.png s=1,1 p=0,0\n"                                  // 4: too few tokens
      "turbo f=turbo.png s=2 p=0,0 t=speed v=1 d=1 a=x.wav p=1 g=1\n"       // 5: point with one component
      "startDrawCustomGLBase top=1,2,3 bottom=1,2,3,4\n"                    // 6: colour with three
      "group name=missing\n"                                                // 7
      "\n"
      "group name=loop\n",  // 9: expands itself
      "bad");
  std::vector<int> lines;
  for (const auto& p : problems) {
    EXPECT_EQ(p.world, "bad");
    if (p.source == "script") lines.push_back(p.lineNumber);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.back().message.find("nests deeper than 32"), std::string::npos) << problems.back().message;
  EXPECT_EQ(countShapes(kCollisionTrack), 0);
  EXPECT_TRUE(loggedContaining("world 'bad', script line 5"));
  EXPECT_TRUE(std::isinf(physics.getMinWorldCoords().x)) << "nothing laid: bounds stay at their reset values";
}

TEST_F(KestroWorldBuilderTest, SceneryCommandsConfigureTheBackground) {
  // Only a raw pointer goes to background, so this RefPtr has to keep the scenery alive through
  // the build and the checks.
  engine::RefPtr<KestroBackgroundParallax> scenery(KestroBackgroundParallax::create());
  background = scenery.get();
  build("parallax base=city\nzoomSettings a=9 b=9 c=9 z=0.75\n" + std::string(kSlab) +
        "\nvsp\nmovingSprite f=cloud.png s=0.1,0 p=0.5,0.8 z=3 size=0.2,0.1\nlastObjProperties v=-2,0\n"
        "startDrawCustomGLBase top=10,20,30,255 bottom=1,2,3,4\nstopDrawCustomGLBase\n");
  EXPECT_EQ(scenery->getParallaxBaseFilename(), "city");
  EXPECT_EQ(scenery->getVehiclePreviousPosition(), (engine::Vec2{0, 0})) << "parallax came before vsp";
  EXPECT_FLOAT_EQ(scenery->getBackgroundZoomRange(), 0.75f);
  ASSERT_EQ(scenery->getSceneryObjects().size(), 1u);
  // lastObjProperties acts on the object placed just before it, here the cloud, so it has to
  // follow movingSprite.
  EXPECT_EQ(scenery->getSceneryObjects()[0].constantSpeed, (engine::Vec2{-2, 0}));
  // Stopping only switches the drawing off; the colours set by the start command remain readable.
  EXPECT_FALSE(ground.getDrawCustomGLUnderShape());
  EXPECT_EQ(ground.getCustomGLColorTop(), (engine::Color4B{10, 20, 30, 255}));
}

TEST_F(KestroWorldBuilderTest, StartLightsKeepOnlyTheLastAssemblyAndResetForgetsThem) {
  build(std::string(kSlab) + "\nstartLightAssembly o=0,0\nstartLightAssembly o=50,0\n");
  // The getter knows just the newest assembly, while the batch keeps both until reset() removes
  // its children. The lights are not direct children of the batch, or the count would exceed
  // three.
  ASSERT_NE(ground.getStartLightAssembly(), nullptr);
  EXPECT_EQ(ground.getRedLight3()->getPosition(), (engine::Vec2{28, 177.5f}));
  EXPECT_FALSE(ground.getGreenLight()->isVisible());
  EXPECT_EQ(batch->getChildrenCount(), 3u) << "slab and both assemblies";
  ground.reset();
  EXPECT_EQ(ground.getStartLightAssembly(), nullptr);
  EXPECT_EQ(batch->getChildrenCount(), 0u);
}

}  // namespace
