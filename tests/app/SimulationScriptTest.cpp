#include <gtest/gtest.h>

#include "app/SimulationScript.h"

namespace {

TEST(SimulationScriptTest, ReadsTimedEventsInTimeOrder) {
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(script.parse("# warm up\n2.5 release gas\n0 press gas   # go\n\n3 tilt -0.25\n4 pause\n4.5 resume\n", error)) << error;
  const auto& events = script.getEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SimulationEvent::Kind::Press);
  EXPECT_EQ(events[0].pad, "gas");
  EXPECT_EQ(events[1].kind, SimulationEvent::Kind::Release);
  EXPECT_DOUBLE_EQ(events[2].value, -0.25);
  EXPECT_EQ(script.takeDue(2.5).size(), 2u);
  EXPECT_TRUE(script.takeDue(2.9).empty());
  EXPECT_EQ(script.takeDue(100).size(), 3u);
}

TEST(SimulationScriptTest, MistakesNameTheirLine) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"1 press horn", "input line 1: pads are gas, brake, left and right, not 'horn'"},
      {"\nsoon press gas", "input line 2: 'soon' is not a time in seconds"},
      {"1 tilt lots", "input line 1: tilt wants a number, not 'lots'"},
      {"1 jump", "input line 1: unknown action 'jump' (press, release, tilt, pause, resume)"},
      {"-1 pause", "input line 1: '-1' is not a time in seconds"},
      {"1 pause now", "input line 1: pause takes no argument"},
      {"1 press gas brake", "input line 1: unexpected 'brake'"},
  };
  for (const Case& c : cases) {
    SimulationScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
