/*
 * Checks the track inspector on worlds written in the test: its JSON dump of a built world and its
 * lint findings. Each test puts groups and scripts into the configuration through the base
 * fixture, makes an inspector on it and asks about one world by name. Findings are flattened to
 * "place: message" texts, so that wording, line numbers and order can be compared together. The
 * world's name matters as well as its script, since race tracks, cash-bonus levels and the menu
 * have different duties.
 */
#include <gtest/gtest.h>

#include <regex>

#include "support/WorldFixture.h"
#include "tools/kestro-track/TrackInspector.h"

namespace {

class TrackInspectorTest : public kestro::test::WorldTest {
protected:
  // The scripts below name this shape, so without it they would report an unknown ground shape on
  // top of what they test.
  void SetUp() override {
    WorldTest::SetUp();
    defineSlab();
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // A finding about the world as a whole has an empty place, so its text starts with ": ".
  static std::vector<std::string> messages(const std::vector<TrackFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f.where + ": " + f.message);
    return out;
  }
};

TEST_F(TrackInspectorTest, DumpShowsTheBuiltWorld) {
  defineWorld("0_0",
              "startGPS\nshape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\nvsp\n"
              "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=0.5~p=0.5,1~actionMoveBy=1,0~b=30\n"
              "dynamicBox f=box.png s=1,1 p=0,0 h=0.5,0.5 a=0 spring=0 n=1\n"
              "turbo f=turbo.png s=1,1 p=0,1 t=speed v=0.3 d=3 a=vroom.wav p=1 g=1\nvehicleFinishPoint\n"
              "cameraFinishDestination o=100,0\n");
  TrackInspector inspector(config);
  const std::string json = inspector.dump("0_0");
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  // Eight matches two slabs of four sides each.
  EXPECT_EQ(count(json, "\"type\":4"), 8) << json;
  EXPECT_NE(json.find("\"sensors\":[{\"centre\":"), std::string::npos);
  EXPECT_NE(json.find("\"action\":1,\"type\":3"), std::string::npos);
  EXPECT_NE(json.find("\"boxes\":[{\"centre\":"), std::string::npos);
  // The box measures 95 percent of its picture: box.png is 100 by 40, which at scale 1,1 gives 95
  // by 38. The hinge repeats h=0.5,0.5 from the script.
  EXPECT_NE(json.find("\"size\":[95,38],\"angle\":0,\"hinge\":[0.5,0.5],\"action\":1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"type\":\"speed\""), std::string::npos);
  // The pattern refuses a count of 0 and wants this to be the last key of the dump.
  EXPECT_TRUE(std::regex_search(json, std::regex("\"minimapPoints\":[1-9][0-9]*\\}$")));
  // Only the form is fixed: x has no minus sign and y begins with 3.
  EXPECT_TRUE(std::regex_search(json, std::regex("\"vehicleStart\":\\[[0-9.]+,3[0-9.]+\\]")));
  EXPECT_EQ(inspector.worldNames(), (std::vector<std::string>{"0_0"}));
}

TEST_F(TrackInspectorTest, LintNamesEachProblemWithItsLine) {
  // The same typo in the script and in a group: named at each of its lines.
  defineGroup("bumps", "bumps\nshape name=nope sprite=ground.png scale=1,1 anchor=0,0 angle=0\nshpe angle=0\n");
  defineWorld("1_2",
              "# a comment line stays quiet\n"
              "shpe name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\n"
              "shape name=slab sprite=missing.png scale=1,1 anchor=0,0 angle=0\n"
              "group name=bumps\n"
              "group name=nowhere\n"
              "dynamicBox f=box.png\n");
  TrackInspector inspector(config);
  const auto found = messages(inspector.lint("1_2"));
  const std::vector<std::string> expected = {
      "script line 2: unknown command 'shpe' (did you mean 'shape'?)",
      "script line 3: sprite frame 'missing.png' is on no loaded sheet",
      "group bumps line 2: shape 'nope': no such ground shape",
      "group bumps line 3: unknown command 'shpe' (did you mean 'shape'?)",
      "script line 5: group 'nowhere' does not exist",
      "script line 6: dynamicBox needs 7 arguments, has 1",
      ": no vehicleStartPoint (or vsp): the truck would start at (0, 300)",
      ": race track without vehicleFinishPoint",
  };
  EXPECT_EQ(found, expected);
}

TEST_F(TrackInspectorTest, LintReportsWhatTheGameRefusesAndSurvivesIt) {
  // The group is called below without a value for $L, so the parameter is still in the text when
  // the shape is read.
  defineGroup("param", "param $L\nshape name=slab sprite=ground.png scale=$L,1 anchor=0,0 angle=0\n");
  // The group calls itself twice, so the calls double with every level. A lint that carried on
  // after reaching the limit of 32 could face about 2^32 of them; it has to stop at the first
  // refusal for this test to end.
  defineGroup("twice", "twice\nshape angle=0\ngroup name=twice\ngroup name=twice\n");
  const std::string slab = "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0";
  const struct {
    const char* line;
    const char* finding;
  } cases[] = {
      {"shape name=slab sprite=ground.png scale=nan,1 anchor=0,0 angle=0",
       "script line 2: shape argument 3 'scale=nan,1' is not a finite number"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=1e39", "script line 2: shape argument 5"},
      {"group name=param", "group param line 2: argument 3 'scale=$L,1' still holds the parameter '$L'"},
      {"shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0 n=1~r=-2~p=0,0~actionAngle=5~b=1",
       "negative radius"},
      {"turbo f=turbo.png s=-1,1 p=0,0 t=speed v=1 d=1 a=x.wav p=1 g=1",
       "script line 2: turbo argument 2 's=-1,1' gives the pickup a negative radius"},
      {"dynamicBox f=box.png s=100000,1 p=0,0 h=0.5,0.5 a=0 spring=0 n=0",
       "script line 2: dynamicBox 'box.png': size 9.5e+06x38"},
      {"group name=twice", "world nests deeper than 32 groups (limit passed in group 'twice'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    defineWorld("1_4", slab + "\n" + c.line + "\nvsp\nvehicleFinishPoint\n");
    TrackInspector inspector(config);
    const auto found = messages(inspector.lint("1_4"));
    // Stops the test here, because the next line reads the first finding.
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found[0].find(c.finding), std::string::npos) << found[0];
  }
  // An ordinary world linted after the refused ones still gets exactly its own finding.
  defineWorld("1_5", slab + "\nvsp\n");
  TrackInspector inspector(config);
  EXPECT_EQ(messages(inspector.lint("1_5")), (std::vector<std::string>{": race track without vehicleFinishPoint"}));
}

TEST_F(TrackInspectorTest, CleanWorldsHaveNoFindingsAndCashLevelsNeedTheirBank) {
  const std::string track =
      "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\nvsp\nvehicleFinishPoint flag=YES\n";
  defineWorld("0_3", track);
  // This script and the menu's are the same, with no finish point. The menu passes, while the name
  // 0_8 makes the lint ask for the cash lines instead of a finish.
  defineWorld("0_8", "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\nvsp\n");
  defineWorld("menu", "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\nvsp\n");
  TrackInspector inspector(config);
  EXPECT_TRUE(inspector.lint("0_3").empty()) << ::testing::PrintToString(messages(inspector.lint("0_3")));
  EXPECT_TRUE(inspector.lint("menu").empty());
  EXPECT_EQ(messages(inspector.lint("0_8")),
            (std::vector<std::string>{": cash-bonus level without cashBonusLevel and cashBonus lines"}));
  EXPECT_EQ(messages(inspector.lint("9_9")), (std::vector<std::string>{": no level script of this name"}));
  // Two swapped letters cost two edits, not one: "io" against "oi".
  EXPECT_EQ(TrackInspector::editDistance("vehicleFinishPiont", "vehicleFinishPoint"), 2);
}

}  // namespace
