/*
 * Checks how single script tokens turn into numbers, text, points, colours and sensor values, with
 * stress on odd input: the readers return a fallback or a partial value for it and report no
 * error.
 */
#include <gtest/gtest.h>

#include "world/LevelScriptParser.h"

namespace {

using P = LevelScriptParser;

TEST(LevelScriptParserTest, ValueReadersFollowTheirTable) {
  struct Case {
    const char* token;
    int asInt;
    float asFloat;
    const char* value;
  };
  // Empty pieces around = are dropped, so k==3 still yields 3, and text after a second = is
  // ignored. Numbers stop at the first unusable character: 12abc reads as 12.
  const Case cases[] = {
      {"k=3=4", 3, 3.0f, "3"},   {"k==3", 3, 3.0f, "3"},       {"k=12abc", 12, 12.0f, "12abc"},
      {"k=-7", -7, -7.0f, "-7"}, {"k=2.75", 2, 2.75f, "2.75"}, {"noequals", 0, 0.0f, ""},
      {"k=", 0, 0.0f, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::getIntFromCmdKVP(c.token), c.asInt) << c.token;
    EXPECT_FLOAT_EQ(P::getFloatFromCmdKVP(c.token), c.asFloat) << c.token;
    EXPECT_EQ(P::getValueFromCmdKVP(c.token), c.value) << c.token;
  }
  EXPECT_EQ(P::getKeyFromCmdKVP("speed=3"), "speed");
  // Results are held to the 32-bit range even where long is wider.
  EXPECT_EQ(P::getLongFromCmdKVP("k=99999999999"), 2147483647L);
  EXPECT_EQ(P::getLongFromCmdKVP("k=-99999999999"), -2147483647L - 1);
}

TEST(LevelScriptParserTest, PointsAndColoursReadTheirComponents) {
  const cpVect p = P::getPointFromCmdKVP("at=1.5,2,9");
  EXPECT_DOUBLE_EQ(p.x, 1.5);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  // 0.1f widened to double is about 0.1000000015, too far from 0.1 for this comparison to accept
  // both.
  EXPECT_DOUBLE_EQ(P::getPointFromCmdKVP("at=0.1,0").x, static_cast<double>(0.1f)) << "single precision";
  // Components wrap to a byte: 300 - 256 = 44, and -1 becomes 255.
  EXPECT_EQ(P::getColor4BFromCmdKVP("c=300,0,0,255"), (engine::Color4B{44, 0, 0, 255}));
  EXPECT_EQ(P::getColor4BFromCmdKVP("c=-1,1,2,3"), (engine::Color4B{255, 1, 2, 3}));
  EXPECT_EQ(P::getComponentCountFromCmdKVP("at=4"), 1);
  EXPECT_EQ(P::getComponentCountFromCmdKVP("at=4,,5"), 2);
}

TEST(LevelScriptParserTest, SensorSpecifications) {
  EXPECT_TRUE(P::isCrashSensor("s=crash"));
  EXPECT_FALSE(P::isCrashSensor("s=crash~r=1"));
  EXPECT_EQ(P::getSensorParamCountFromCmdKVP("a=1~~b=2~"), 2);
  const SensorValues v = P::getSensorValuesFromCmdKVP("n=3~r=0.5~p=0.25,2~actionMoveBy=1,0~b=40");
  EXPECT_EQ(v.number, 3);
  EXPECT_FLOAT_EQ(v.radiusFactor, 0.5f);
  EXPECT_DOUBLE_EQ(v.position.x, 0.25);
  EXPECT_DOUBLE_EQ(v.position.y, 2);
  EXPECT_EQ(v.actionKey, "actionMoveBy");
  EXPECT_EQ(v.actionValue, "1,0");
  EXPECT_FLOAT_EQ(v.maxBias, 40);
  EXPECT_EQ(P::getSensorValuesFromCmdKVP("n=2~r=1").maxBias, 0.0f);
}

}  // namespace
