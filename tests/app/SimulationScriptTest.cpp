/*
 * Checks the text format of simulation scripts: parse turns lines of time, action and argument
 * into events, and takeDue hands them out as time advances. The tests cover ordering and
 * consumption, the exact message for each malformed line, and the taps and application events. A
 * failed parse is judged by its message alone.
 */
#include <gtest/gtest.h>

#include "app/SimulationScript.h"

namespace {

TEST(SimulationScriptTest, ReadsTimedEventsInTimeOrder) {
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(
      script.parse("# warm up\n2.5 release gas\n0 press gas   # go\n\n3 tilt -0.25\n4 pause\n4.5 resume\n", error))
      << error;
  const auto& events = script.getEvents();
  // The comment line and the blank line yield no event, and the press at 0 moves ahead of the
  // release written before it.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SimulationEvent::Kind::Press);
  EXPECT_EQ(events[0].pad, "gas");
  EXPECT_EQ(events[1].kind, SimulationEvent::Kind::Release);
  EXPECT_DOUBLE_EQ(events[2].value, -0.25);
  // An event due exactly now is included, so 0 and 2.5 both come out. Taken events are not handed
  // out again, which leaves 2.9 empty and 3, 4 and 4.5 for the last call.
  EXPECT_EQ(script.takeDue(2.5).size(), 2u);
  EXPECT_TRUE(script.takeDue(2.9).empty());
  EXPECT_EQ(script.takeDue(100).size(), 3u);
}

TEST(SimulationScriptTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Blank lines count towards the line number, as the second case shows, and a negative time gets
  // the same message as a word.
  const Case cases[] = {
      {"1 press horn", "input line 1: pads are gas, brake, left and right, not 'horn'"},
      {"\nsoon press gas", "input line 2: 'soon' is not a time in seconds"},
      {"1 tilt lots", "input line 1: tilt wants a number, not 'lots'"},
      {"1 jump",
       "input line 1: unknown action 'jump' (press, release, tilt, pause, resume, tap, background, foreground)"},
      {"-1 pause", "input line 1: '-1' is not a time in seconds"},
      {"1 pause now", "input line 1: pause takes no argument"},
      {"1 press gas brake", "input line 1: unexpected 'brake'"},
      {"1 tap", "input line 1: tap wants a button role or a point X,Y"},
      {"1 tap 10,up", "input line 1: tap wants a point as X,Y in points, not '10,up'"},
      {"1 tap level 3 now", "input line 1: unexpected 'now'"},
      {"1 background please", "input line 1: background takes no argument"},
  };
  for (const Case& c : cases) {
    SimulationScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(SimulationScriptTest, TapsNameAButtonOrAPointAndTheApplicationComesAndGoes) {
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(script.parse("1 tap retry\n2 tap level 3\n3 tap 512.5,384\n4 background\n5 foreground\n", error))
      << error;
  const auto& events = script.getEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SimulationEvent::Kind::Tap);
  EXPECT_EQ(events[0].role, "retry");
  // A role may be two words, so "level 3" is kept whole, while a further word is refused as in the
  // cases above.
  EXPECT_EQ(events[1].role, "level 3");
  EXPECT_EQ(events[2].kind, SimulationEvent::Kind::TapPoint);
  EXPECT_DOUBLE_EQ(events[2].x, 512.5);
  EXPECT_DOUBLE_EQ(events[2].y, 384);
  EXPECT_EQ(events[3].kind, SimulationEvent::Kind::Background);
  EXPECT_EQ(events[4].kind, SimulationEvent::Kind::Foreground);
}

}  // namespace
