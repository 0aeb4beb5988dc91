// kestro-track new and check: a starter track that can be finished, and what a drive's trace says.
#include "tools/kestro-track/CheckCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace {

// Returns standard output and error as one text. The status is what pclose gives, a wait status
// and not the plain exit code (an exit code of 1 arrives as 256 on Linux), so compare it only with
// 0. If popen fails, status keeps the caller's value, which is why the first test starts it at -1.
std::string run(const std::string& arguments, int& status) {
  std::string output;
  if (FILE* pipe = popen((std::string(KESTRO_TRACK_EXE) + " " + arguments + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    status = pclose(pipe);
  }
  return output;
}

// One line of a drive's trace, ending in a line break so that calls can be joined with +.
std::string frame(double t, double raceTime, double x, float health, bool complete = false, bool crashed = false) {
  char line[256];
  std::snprintf(
      line, sizeof line,
      "{\"t\":%.3f,\"raceTime\":%.3f,\"x\":%.1f,\"y\":10,\"health\":%.2f,\"raceComplete\":%s,\"crashed\":%s}\n", t,
      raceTime, x, health, complete ? "true" : "false", crashed ? "true" : "false");
  return line;
}

TEST(TrackCheckTest, TheStarterTrackLintsCleanAndBothDriversFinishIt) {
  kestro::test::TempDir dir;
  const std::string file = (dir.path() / "first.txt").string();
  int status = -1;
  const std::string made = run("new " + file, status);
  ASSERT_EQ(status, 0) << made;
  // The second run must fail because the file exists; the next line checks the status this call
  // left behind.
  EXPECT_NE(run("new " + file, status).find("is there already"), std::string::npos) << "never replaced";
  EXPECT_NE(status, 0);

  const std::string checked =
      run("check " + file + " --kestro " + KESTRO_GAME_EXE + " --assets " + KESTRO_ASSET_DIR, status);
  EXPECT_EQ(status, 0) << checked;
  EXPECT_NE(checked.find("lint: clean"), std::string::npos) << checked;
  EXPECT_NE(checked.find("autopilot"), std::string::npos);
  EXPECT_NE(checked.find("novice"), std::string::npos);
  EXPECT_NE(checked.find("finished in"), std::string::npos) << checked;
  EXPECT_NE(checked.find("can be finished"), std::string::npos) << checked;
}

TEST(TrackCheckTest, ATraceTellsFinishesCrashesStallsAndHardLandings) {
  std::string stuck;
  // Five seconds at 60 frames a second: x climbs by 5 a frame from 500 to 795, then stays at 800
  // from frame 60 to 300, four seconds of standing still.
  for (int i = 0; i <= 300; ++i) stuck += frame(i / 60.0, i / 60.0, 500 + (i < 60 ? i * 5 : 300), 1.0f);
  TrackDrive drive = readTrackDrive(stuck);
  EXPECT_FALSE(drive.finished);
  ASSERT_EQ(drive.stallsAt.size(), 1u) << "one stall, told once";
  EXPECT_NEAR(drive.stallsAt[0], 800, 1);

  // Health falls twice: from 1.0 to 0.8 while raceTime is still 0, and from 0.8 to 0.6 at x 900
  // with the race running. Only the second counts. The last frame sets crashed at x 1000 without a
  // further loss.
  const std::string landing = frame(0, 0, 0, 1.0f) + frame(1, 0, 0, 0.8f) + frame(2, 1, 100, 0.8f) +
                              frame(3, 2, 900, 0.6f) + frame(4, 3, 1000, 0.6f, false, true);
  drive = readTrackDrive(landing);
  ASSERT_EQ(drive.hardLandingsAt.size(), 1u) << "the drop before the green light does not count";
  EXPECT_EQ(drive.hardLandingsAt[0], 900);
  EXPECT_TRUE(drive.crashed);
  EXPECT_EQ(drive.crashX, 1000);

  // A line that does not parse must not end the reading, or the finish in the line after it would
  // be missed.
  drive = readTrackDrive(frame(0, 1, 0, 1) + "not json\n" + frame(1, 2, 50, 1, true));
  EXPECT_TRUE(drive.finished);
}

}  // namespace
