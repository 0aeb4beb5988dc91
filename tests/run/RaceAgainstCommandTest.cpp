// kestro --race-against RUNFILE checks the run before anything opens: a run that holds is raced
// on its track, an edited or damaged one is refused in one line with its reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "ghost/RunFile.h"
#include "ghost/RunLink.h"
#include "support/KestroCommand.h"
#include "support/TempDir.h"

namespace {

// Runs the command once and returns its output, which the test searches both for messages and for
// the failed-exit marker. The run argument is pasted into the command line as it is, so a link,
// with its # character, must arrive already in single quotes. Calls with the same dir share
// shot.png and the player folder.
std::string raceAgainst(const kestro::test::TempDir& dir, const std::string& run) {
  return kestro::test::runKestroCommand("--race-against " + run + " --screenshot " +
                                            (dir.path() / "shot.png").string() + " --frames 200 --assets " +
                                            KESTRO_ASSET_DIR + " --data " + (dir.path() / "player").string(),
                                        "ASAN_OPTIONS=detect_leaks=0");
}

// EXPECT and not ASSERT, because a gtest ASSERT can't return from a function that has a result; a
// failed read marks the test failed and the caller still goes on.
std::string bytesOf(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(engine::FileUtils::readWholeFile(path, bytes));
  return bytes;
}

TEST(RaceAgainstCommand, AValidRunIsRacedAndAnEditedOneRefused) {
  kestro::test::TempDir dir;
  const std::string shipped = std::string(KESTRO_ASSET_DIR) + "/comp-0_0-10.run";
  std::string output = raceAgainst(dir, shipped);
  EXPECT_NE(output.find("racing against a run of 0_0"), std::string::npos) << output;
  EXPECT_EQ(output.find("[exit code not 0]"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
  // The same run as a link.
  std::filesystem::remove(dir.path() / "shot.png");
  output = raceAgainst(dir, "'kestro.html#run=" + RunLink::encode(bytesOf(shipped)) + "'");
  EXPECT_NE(output.find("racing against a run of 0_0"), std::string::npos) << output;
  // The picture of the first race was removed above, so this one can only come from the race
  // started by the link.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
  EXPECT_NE(raceAgainst(dir, "'kestro.html#run=AAAA'").find("cannot race against the link: "), std::string::npos);

  const std::string bytes = bytesOf(shipped);
  RunFile run;
  std::string problem;
  ASSERT_TRUE(RunFile::decode(bytes, run, problem)) << problem;
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"faster.run",
       [run]() mutable {
         // Each lambda edits its own copy of the decoded run, so the 500 ms taken off here don't
         // reach the browser.run case, which must differ in its build alone.
         run.raceTimeMs -= 500;
         return run.encode();
       }(),
       "the run claims"},
      {"browser.run",
       [run]() mutable {
         run.build = "wasm32-musl";
         return run.encode();
       }(),
       "only a build of its own kind"},
      {"cut.run", bytes.substr(0, bytes.size() / 2), "cut.run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    output = raceAgainst(dir, dir.write(c.name, c.bytes).string());
    // The general refusal and the case's own reason are looked for separately; for cut.run the
    // reason is just the file's name.
    EXPECT_NE(output.find("kestro: cannot race against"), std::string::npos) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    EXPECT_NE(output.find("[exit code not 0]"), std::string::npos) << output;
  }
}

}  // namespace
