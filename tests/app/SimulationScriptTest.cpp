/*
 * Checks the reader of timed input scripts, in which a line holds a time in seconds, an action and
 * mostly an argument. The tests give text to parse or a path to load, then look at the events
 * produced or at the error string filled in, so the wording of the messages is fixed here too.
 * Events are drained with takeDue, which hands out those whose time has come and leaves them out
 * of later calls.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/SimulationScript.h"
#include "support/TempDir.h"

namespace {

TEST(SimulationScriptTest, ReadsTimedEventsInTimeOrder) {
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(
      script.parse("# warm up\n2.5 release gas\n0 press gas   # go\n\n3 tilt -0.25\n4 pause\n4.5 resume\n", error))
      << error;
  const auto& events = script.getEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SimulationEvent::Kind::Press);
  EXPECT_EQ(events[0].pad, "gas");
  EXPECT_EQ(events[1].kind, SimulationEvent::Kind::Release);
  EXPECT_DOUBLE_EQ(events[2].value, -0.25);
  // The limit is inclusive and taken events are gone: 2.5 yields those at 0 and 2.5, 2.9 finds
  // nothing new, and 100 yields the rest at 3, 4 and 4.5.
  EXPECT_EQ(script.takeDue(2.5).size(), 2u);
  EXPECT_TRUE(script.takeDue(2.9).empty());
  EXPECT_EQ(script.takeDue(100).size(), 3u);
}

TEST(SimulationScriptTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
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

// An argument with a comma is read as a point and becomes a TapPoint with x and y; otherwise it is
// a role, which may be two words, as in "level 3".
TEST(SimulationScriptTest, TapsNameAButtonOrAPointAndTheApplicationComesAndGoes) {
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(script.parse("1 tap retry\n2 tap level 3\n3 tap 512.5,384\n4 background\n5 foreground\n", error))
      << error;
  const auto& events = script.getEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SimulationEvent::Kind::Tap);
  EXPECT_EQ(events[0].role, "retry");
  EXPECT_EQ(events[1].role, "level 3");
  EXPECT_EQ(events[2].kind, SimulationEvent::Kind::TapPoint);
  EXPECT_DOUBLE_EQ(events[2].x, 512.5);
  EXPECT_DOUBLE_EQ(events[2].y, 384);
  EXPECT_EQ(events[3].kind, SimulationEvent::Kind::Background);
  EXPECT_EQ(events[4].kind, SimulationEvent::Kind::Foreground);
}

}  // namespace

namespace {

// What --input may be given by mistake: only a regular file of a sensible size is read, and an
// error line never carries more than a few dozen characters of what it read.
TEST(SimulationScriptTest, LoadsOnlyRegularFilesOfASensibleSize) {
  kestro::test::TempDir dir;
  ::alarm(30);  // a read that blocks would hang the suite; fail it instead
  // Opening a fifo for reading normally blocks until someone opens it for writing, and nobody does
  // here.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  // The link leads to a device that never ends, so the check has to look at the link's target, and
  // a size limit alone would not describe it.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
  std::filesystem::create_directory(dir.path() / "folder");
  dir.write("huge", std::string(SimulationScript::kMaxBytes + 1, ' '));
  // Exactly at the limit: the newline, the 11 characters of the event and the last newline make
  // the 13 taken off the spaces. With "huge" one byte over, the two files pin the boundary from
  // both sides.
  dir.write("fits", std::string(SimulationScript::kMaxBytes - 13, ' ') + "\n1 press gas\n");
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case c : {Case{"fifo", "is not a regular file"}, Case{"zero", "is not a regular file"},
                       Case{"folder", "is not a regular file"}, Case{"huge", "is larger than 1048576 bytes"},
                       Case{"missing", "No such file or directory"}}) {
    SimulationScript script;
    std::string error;
    const std::string path = (dir.path() / c.name).string();
    EXPECT_FALSE(script.load(path, error)) << c.name;
    EXPECT_THAT(error, testing::StartsWith("cannot read the input file " + path)) << c.name;
    EXPECT_THAT(error, testing::HasSubstr(c.reason)) << c.name;
  }
  SimulationScript script;
  std::string error;
  ASSERT_TRUE(script.load((dir.path() / "fits").string(), error)) << error;
  // The long run of spaces counts as a blank line, so only the press remains.
  EXPECT_EQ(script.getEvents().size(), 1u);
  ::alarm(0);

  const std::string word(100000, 'x');
  // The overlong word stands in turn as action, pad, time, point, tilt value and surplus argument,
  // since each of these has its own message that must shorten what it quotes.
  for (const std::string& line : {"1 " + word, "1 press " + word, word + " pause", "1 tap " + word + ",1",
                                  "1 tilt " + word, "1 press gas " + word}) {
    EXPECT_FALSE(script.parse(line, error));
    EXPECT_LT(error.size(), 160u) << error.substr(0, 200);
    EXPECT_THAT(error, testing::HasSubstr("xxx...'"));
  }
}

}  // namespace
