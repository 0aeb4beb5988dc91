// Level scripts are outside input: a bad line is refused with a line naming where it came from,
// and nothing non-finite or absurd reaches Chipmunk (whose checks abort the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/WorldFixture.h"

namespace {

// Each test lays known slabs around the bad input, so it can tell a line that was refused from one
// that damaged its neighbours or was partly carried out.
class WorldInputCheckTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    defineSlab();
  }
  // Looks at the bounding box of each shape in the space, since a NaN or infinite vertex shows up
  // there. The flag is only ever lowered, so one bad shape is enough. The track end is checked as
  // well, because the next piece would start from it.
  bool everythingFinite() {
    bool ok = true;
    cpSpaceEachShape(
        physics.getKestroPhysicsSpace(),
        [](cpShape* s, void* data) {
          const cpBB bb = cpShapeGetBB(s);
          if (!std::isfinite(bb.l) || !std::isfinite(bb.r) || !std::isfinite(bb.b) || !std::isfinite(bb.t))
            *static_cast<bool*>(data) = false;
        },
        &ok);
    const cpVect end = physics.getGroundSegmentEndPoint();
    return ok && std::isfinite(end.x) && std::isfinite(end.y);
  }
  // Counts shapes of every collision type, so leftovers of a refused line are noticed whatever
  // kind they are.
  int shapeCount() {
    int n = 0;
    cpSpaceEachShape(
        physics.getKestroPhysicsSpace(), [](cpShape*, void* data) { ++*static_cast<int*>(data); }, &n);
    return n;
  }
};

// A std::string, unlike a plain literal, so tests can join it directly with further text.
const std::string kSlab = "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0";

// The end of a piece is found by going back along the line from its start to its end, which has no
// direction when the two coincide. Three ways to get there are tried: an end on the first vertex,
// a scale of 0, and a parameter the call does not supply.
TEST_F(WorldInputCheckTest, ZeroLengthShapeEndsLeaveTheNextPiecesFinite) {
  defineShape("point", {{"0,0", "100,0", "100,20"}, 0});  // ends on its own first vertex
  defineGroup("param", "header L\nshape name=slab sprite=ground.png scale=$L,1 anchor=0,0 angle=0\n");
  const auto problems = build(kSlab + "\nshape name=point sprite=ground.png scale=1,1 anchor=0,0 angle=0\n" + kSlab +
                              "\nshape name=slab sprite=ground.png scale=0,1 anchor=0,0 angle=0\n"  // a zero-width slab
                              "group name=param\n" +                                                // $L reads as 0
                              kSlab +
                              "\ndynamicBox f=box.png s=1,1 p=0,0 h=0.5,0.5 a=0 spring=0 n=0\n");
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  EXPECT_TRUE(everythingFinite());
  // Three full slabs advance about 180.6 each, near 542 in all. Two would reach only 361, so the
  // bound of 400 shows that the track kept growing after the zero-length pieces.
  EXPECT_GT(physics.getGroundSegmentEndPoint().x, 400);
  for (int i = 0; i < 60; ++i) physics.physicsStep(1 / 60.0f);  // the box hangs in a finite world
  EXPECT_TRUE(everythingFinite());
}

// Arguments are numbered from 1 after the command word, so in a shape line name is 1, sprite 2,
// scale 3, anchor 4 and angle 5. Besides nan and inf, the table holds numbers that are finite as
// text but too large for a float, such as 1e39 against a maximum of about 3.4e38.
TEST_F(WorldInputCheckTest, LinesWithUnusableNumbersAreRefusedOneByOne) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"shape name=slab sprite=ground.png scale=nan,1 anchor=0,0 angle=0", "argument 3"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=inf,0 angle=0", "argument 4"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=1e39", "argument 5"},
      {"shape name=slab sprite=ground.png scale=1e300,1 anchor=0,0 angle=0", "argument 3"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=0 f=nan", "argument 7"},
      {"shape angle=-inf", "argument 1"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=nan~p=0,0~actionAngle=5~b=1",
       "argument 6"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=1~p=0,0~actionAngle=inf~b=1",
       "argument 6"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=1~p=0,0~actionMoveBy=1,nan~b=1",
       "argument 6"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=-1~p=0,0~actionAngle=5~b=1",
       "negative radius"},
      {"move by=nan,0", "argument 1"},
      {"move by=0,1e300", "argument 1"},
      {"dynamicBox f=box.png s=1,nan p=0,0 h=0.5,0.5 a=0 spring=0 n=0", "argument 2"},
      {"dynamicBox f=box.png s=1,1 p=inf,0 h=0.5,0.5 a=0 spring=0 n=0", "argument 3"},
      {"dynamicBox f=box.png s=1,1 p=0,0 h=0.5,0.5 a=nan spring=0 n=0", "argument 5"},
      {"turbo f=turbo.png s=1,1 p=nan,0 t=speed v=1 d=1 a=x.wav p=1 g=1", "argument 3"},
      {"turbo f=turbo.png s=-2,1 p=0,0 t=speed v=1 d=1 a=x.wav p=1 g=1", "negative radius"},
      {"star f=treasure.png s=-1,1 p=0,0", "negative radius"},
      {"cashBonus f=treasure.png s=1,1 p=0,inf", "argument 3"},
      {"vsp at=nan,0", "argument 1"},
      {"raceTimerCountDown s=inf", "argument 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    physics.reset();
    ground.removeAllGroundSpritesFromLayer();
    // Without this, a message logged for an earlier case would satisfy the log check below.
    logged.clear();
    // The slab comes first so that the short form shape angle=-inf has something to repeat, and so
    // that the bad line is number 2 in each case.
    const auto problems = build(kSlab + "\n" + c.line + "\n", "bad");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << problems[0].message;
    EXPECT_TRUE(loggedContaining("world 'bad', script line 2"));
    // The slab accounts for 4 shapes, so a line must be refused before it adds anything to the
    // space.
    EXPECT_EQ(shapeCount(), 4) << "only the first slab is laid";
    EXPECT_TRUE(everythingFinite());
  }
}

// Defining such a shape raises no problem by itself; the refusal comes at the script line that
// uses it. Each definition has one bad part, a vertex, the offset or the anchor, and is otherwise
// usable. They are defined once, so they have to survive physics.reset().
TEST_F(WorldInputCheckTest, ShapeDefinitionsWithUnusableNumbersAreRefused) {
  defineShape("nanVertex", {{"0,0", "nan,0", "10,10"}, 1});
  defineShape("hugeVertex", {{"0,0", "1e300,0", "10,10"}, 1});
  defineShape("infOffset", {{"0,0", "10,0", "10,10"}, 1, INFINITY});
  defineShape("nanAnchor", {{"0,0", "10,0", "10,10"}, 1, 0, "nan,0"});
  for (const char* name : {"nanVertex", "hugeVertex", "infOffset", "nanAnchor"}) {
    SCOPED_TRACE(name);
    physics.reset();
    const auto problems =
        build(kSlab + "\nshape name=" + name + " sprite=ground.png scale=1,1 anchor=0,0 angle=0\n" + kSlab + "\n");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    EXPECT_EQ(shapeCount(), 8) << "the slabs either side are laid";
    EXPECT_TRUE(everythingFinite());
  }
}

// Each step is an ordinary finite number; only the sum, 1200 x 1000000 = 1.2e9, goes too far. The
// check therefore has to look at the resulting position and not just at the argument.
TEST_F(WorldInputCheckTest, MovingOutOfTheWorldStepByStepIsRefused) {
  std::string script = kSlab + "\n";
  for (int i = 0; i < 1200; ++i) script += "move by=1000000,0\n";
  script += kSlab + "\n";
  const auto problems = build(script);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].message.find("leave the world"), std::string::npos) << problems[0].message;
  // The extra 1e3 leaves room for the last slab, which may still be laid from a point just inside
  // the limit.
  EXPECT_LE(std::fabs(physics.getGroundSegmentEndPoint().x), KestroPhysics::kMaxWorldCoordinate + 1e3);
  EXPECT_TRUE(everythingFinite());
}

// Depth alone does not bound the work: a group that calls itself twice could branch about 2^32
// times before each path reached 32 levels. Passing a limit must therefore end the whole world and
// not just the current branch. Lines run and text copied have limits of their own, for groups that
// stay shallow.
TEST_F(WorldInputCheckTest, GroupsThatCallThemselvesMoreThanOnceStopAtTheWorldLimit) {
  defineGroup("twice", "header\nshape angle=0\ngroup name=twice\ngroup name=twice\n");
  defineGroup("ping", "header\ngroup name=pong\ngroup name=pong\n");
  defineGroup("pong", "header\ngroup name=ping\ngroup name=ping\n");
  // Few lines, but each call copies a megabyte of comment.
  defineGroup("big", "comment " + std::string(1 << 20, 'x') + "\nshape angle=0\n");
  std::string bigCalls;
  for (int i = 0; i < 8; ++i) bigCalls += "group name=big\n";
  // No recursion, only a wide fan-out: 10^5 slabs.
  std::string fan = "header\n";
  for (int i = 0; i < 10; ++i) fan += "group name=fan1\n";
  defineGroup("fan0", fan);
  // fan1 to fan3 each call the next level ten times, so fan0 leads to 10 x 10 x 10 x 10 = 10000
  // calls of fan4. With 11110 group lines and 10000 shape lines the total passes 20000, while the
  // nesting stays far below 32.
  for (int level = 1; level < 4; ++level) {
    std::string text = "header\n";
    for (int i = 0; i < 10; ++i) text += "group name=fan" + std::to_string(level + 1) + "\n";
    defineGroup("fan" + std::to_string(level), text);
  }
  defineGroup("fan4", "header\nshape angle=0\n");
  // Each parameter multiplies the text by 64: 256 MiB after the third, were it not stopped.
  defineGroup("mult", "comment " + std::string(1000, 'X') + "\n");
  // X, Y and Z are replaced in turn, so the 1000 characters grow to 64000, then 4096000, then
  // 262144000. The size has to be checked while replacing, before the full text exists.
  const std::string mult =
      "group name=mult X=" + std::string(64, 'Y') + " Y=" + std::string(64, 'Z') + " Z=" + std::string(64, 'W') + "\n";
  // The group text may be a prefix: 'p fits both ping and pong, and fan fits any level, since the
  // limit can be passed in either.
  const struct {
    std::string lines;
    const char* limit;
    const char* group;
  } cases[] = {{"group name=twice\n", "nests deeper than 32", "group 'twice'"},
               {"group name=ping\n", "nests deeper than 32", "group 'p"},
               {"group name=fan0\n", "runs more than 20000 lines", "group fan"},
               {bigCalls, "MiB", "group big"},
               {mult, "MiB", "group mult"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    physics.reset();
    ground.removeAllGroundSpritesFromLayer();
    const auto problems = build(kSlab + "\n" + c.lines + "vsp\n");
    ASSERT_FALSE(problems.empty());
    const ScriptProblem& last = problems.back();
    EXPECT_NE(last.message.find(c.limit), std::string::npos) << last.message;
    EXPECT_NE(last.message.find(std::string("limit passed in ") + c.group), std::string::npos) << last.message;
    EXPECT_NE(last.message.find("the rest of the world is skipped"), std::string::npos) << last.message;
    // vsp would put the start point 300 above the track end, so a y of 0 proves it did not run.
    EXPECT_EQ(physics.getVehicleStartPoint().y, 0) << "nothing after the limit runs";
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [](const ScriptProblem& p) { return p.message.find("limit passed") != std::string::npos; }),
              1)
        << "said once";
  }
}

}  // namespace
