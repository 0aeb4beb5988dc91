#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/KestroCrypto.h"
#include "data/NumberString.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "ghost/VehicleGhostData.h"
#include "player/KestroPlayerStats.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
  std::string output;  // standard output and error together
  int exitCode = -1;
};

Outcome runKestroCommand(const std::string& arguments, const std::string& environment) {
  const std::string command = "env " + environment + " " + std::string(KESTRO_EXE) + " " + arguments + " 2>&1";
  Outcome outcome;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return outcome;
}

int lineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Every way of starting kestro on missing content or without a display: one line that says so,
// exit code 1, and nothing opened before it (no sound device complaints, no demo in its place).
TEST(StartupErrorsTest, BadInvocationsSayOneLineAndExitOne) {
  kestro::test::TempDir dir;
  const std::string empty = (dir.path() / "empty").string();
  const std::string data = (dir.path() / "data").string();
  const std::string missing = (dir.path() / "missing").string();
  std::filesystem::create_directories(empty);
  const std::string noDisplay =
      "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.path().string();

  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--assets " + missing, "--assets " + missing + ": there is no such folder"},
      {"--assets " + empty + " --assets " + missing, "--assets " + missing + ": there is no such folder"},
      {"--headless --assets " + missing, "there is no such folder"},
      {"--demo --assets " + missing, "there is no such folder"},
      {"--screenshot " + (dir.path() / "s.png").string() + " --assets " + missing, "there is no such folder"},
      {"--assets " + empty, "no game configuration (kestro.aaa or kestroUnencrypted.plist) in the asset folder"},
      {"--headless --assets " + empty, "no game configuration"},
      {"--headless --assets " + empty + " --data " + data, "no game configuration"},
      {"--headless --world 0_0 --autopilot --seconds 1 --assets " + empty, "no game configuration"},
      {"--screenshot " + (dir.path() / "s.png").string() + " --assets " + empty, "no game configuration"},
      {"--data " + data, "there is no display. Try --headless, or --screenshot FILE"},
      {"--world 0_1 --data " + data, "there is no display"},
      {"--track " + missing + ".txt --data " + data, missing + ".txt: no such file"},
      {"--headless --track " + empty + " --autopilot --data " + data, empty + ": not a regular file"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = runKestroCommand(c.arguments, noDisplay);
    EXPECT_EQ(outcome.exitCode, 1) << c.arguments << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, testing::StartsWith("kestro: ")) << c.arguments;
    EXPECT_THAT(outcome.output, testing::HasSubstr(c.message)) << c.arguments;
    EXPECT_EQ(lineCount(outcome.output), 1) << c.arguments << "\n" << outcome.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.png"));
}

// A display that is named but cannot be reached: SDL would fall back to an offscreen window; the
// refusal comes before the sound device is opened.
TEST(StartupErrorsTest, UnreachableDisplayIsRefusedBeforeTheSoundDevice) {
  kestro::test::TempDir dir;
  // The offscreen window's GL driver leaves allocations at exit that LeakSanitizer cannot name.
  const Outcome outcome =
      runKestroCommand("--frames 2 --data " + (dir.path() / "data").string(),
                       "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97 ASAN_OPTIONS=detect_leaks=0 "
                       "XDG_RUNTIME_DIR=" +
                           dir.path().string());
  EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
  EXPECT_THAT(outcome.output, testing::HasSubstr("no window could be opened"));
  EXPECT_THAT(outcome.output, testing::Not(testing::HasSubstr("ALSA")));
  EXPECT_THAT(outcome.output, testing::Not(testing::HasSubstr("sound device")));
}

// The demo is there when asked for, and needs no game content.
TEST(StartupErrorsTest, DemoRunsOnlyWhenAskedAndWithoutContent) {
  kestro::test::TempDir dir;
  const std::string empty = (dir.path() / "empty").string();
  std::filesystem::create_directories(empty);
  const Outcome demo = runKestroCommand(
      "--demo --headless --frames 2 --assets " + empty + " --data " + (dir.path() / "data").string(), "-u DISPLAY");
  EXPECT_EQ(demo.exitCode, 0) << demo.output;
  EXPECT_THAT(demo.output, testing::HasSubstr("\"mode\":\"headless\""));
}

// The text of a ghost file: a header and samples every 0.067 s along the road.
std::string ghostText(int samples) {
  VehicleGhostRecord header;
  header.time = 0.067 * (samples - 1);
  header.bodyAngle = 1;
  std::string text = VehicleGhostData::formatRecord(header);
  for (int i = 0; i < samples; ++i) {
    VehicleGhostRecord r;
    r.time = 0.067 * i;
    r.bodyPosition = {120.0f + 10.0f * i, 60};
    r.frontWheelPosition = {160.0f + 10.0f * i, 22};
    r.rearWheelPosition = {80.0f + 10.0f * i, 22};
    text += VehicleGhostData::formatRecord(r);
  }
  return text;
}

std::string zipped(const std::string& text) { return KestroCrypto::compressString(text, 9); }

// Every ghost file kestro --replay cannot play: one line naming the file and what is wrong, exit
// 1, before a window or a sound device is opened.
TEST(StartupErrorsTest, BadGhostFilesSayOneLineAndExitOne) {
  kestro::test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  std::string backwards = ghostText(20);
  backwards.replace(backwards.rfind("\n", backwards.size() - 2) + 1, 5, "0.001");
  struct Case {
    std::string file;  // written under dir, unless empty contents and no such name
    std::string bytes;
    std::string more;  // further arguments
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing-0_0-10", "", "", "missing-0_0-10: there is no such file"},
      {"comp-0_0-10", "\x01", "", "comp-0_0-10: not a ghost file (is not a complete zlib stream)"},
      {"0_0-10", zipped("0.000 1 2 3 4 5 6 1 0 0\n0.067 1 2 3 4 5 6 1 0 0\n"), "",
       "0_0-10: not a ghost file (2 lines, too few to play)"},
      {"0_1-10", zipped(backwards), "", "not a ghost file (line 21 goes back in time)"},
      {"0_2-10", zipped(ghostText(20)) + "junk", "", "not a ghost file (has bytes after its zlib stream)"},
      {"my-run.ghost", zipped(ghostText(20)), "",
       "my-run.ghost: the name does not say which track it is; add --world L_N"},
      {"comp-0_0-10.good", zipped(ghostText(20)), "--world 9_9", "the game has no track \"9_9\" to replay it on"},
      {"0_8-10", zipped(ghostText(20)), "", "0_8-10: 0_8 is a cash-bonus level, where no runs are recorded"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = dir.path() / c.file;
    if (!c.bytes.empty()) dir.write(c.file, c.bytes);
    const Outcome outcome =
        runKestroCommand("--replay " + path.string() + " " + c.more + " --data " + data, "-u DISPLAY");
    EXPECT_EQ(outcome.exitCode, 1) << c.file << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, testing::StartsWith("kestro: ")) << c.file;
    EXPECT_THAT(outcome.output, testing::HasSubstr(c.message)) << c.file;
    EXPECT_EQ(lineCount(outcome.output), 1) << c.file << "\n" << outcome.output;
  }
  const Outcome empty = runKestroCommand("--replay " + dir.write("0_3-10", "").string() + " --data " + data, "");
  EXPECT_THAT(empty.output, testing::HasSubstr("0_3-10: the file is empty"));
  EXPECT_EQ(empty.exitCode, 1);
}

// The last line of a replay: "replay: WORLD at T s of race time, truck at X,Y".
struct ReplayEnd {
  std::string world;
  double time = -1;
  float x = 0, y = 0;
};

ReplayEnd replayEnd(const std::string& output) {
  ReplayEnd end;
  const auto at = output.rfind("replay: ");
  if (at == std::string::npos) return end;
  char world[32] = {};
  if (std::sscanf(output.c_str() + at, "replay: %31s at %lf s of race time, truck at %f,%f", world, &end.time, &end.x,
                  &end.y) == 4)
    end.world = world;
  return end;
}

// Both kinds of real run, offscreen: the computer's shipped run and a player's kept best from a
// finished race, each played on its own track to where the file has the truck at that time.
TEST(StartupErrorsTest, ReplaysTheComputersRunAndAPlayersKeptBest) {
  kestro::test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  const Outcome race = runKestroCommand("--headless --world 0_0 --truck 3 --autopilot --seconds 30 --data " + data, "");
  ASSERT_EQ(race.exitCode, 0) << race.output;
  const std::filesystem::path kept = dir.path() / "data" / "TrundlewindPlayerData" / "0_0-10";
  ASSERT_TRUE(std::filesystem::exists(kept)) << "a first finished race is kept as the player's best";

  const std::string computer = std::string(KESTRO_ASSET_DIR) + "/comp-0_0-10";
  for (const std::string& file : {computer, kept.string()}) {
    const std::string shot = (dir.path() / "replay.png").string();
    std::filesystem::remove(shot);
    // Mesa's driver leaves allocations at exit that LeakSanitizer cannot name (see the GL tests).
    const Outcome outcome =
        runKestroCommand("--replay " + file + " --screenshot " + shot + " --frames 420 --window 320x240 --data " + data,
                         "-u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(outcome.exitCode, 0) << file << "\n" << outcome.output;
    engine::Image image;
    ASSERT_TRUE(image.initWithFile(shot)) << outcome.output;
    EXPECT_EQ(image.getWidth(), 320);

    const ReplayEnd end = replayEnd(outcome.output);
    EXPECT_EQ(end.world, "0_0") << outcome.output;
    EXPECT_GT(end.time, 3.0) << "seven seconds of frames, less the start lights";
    VehicleGhostData ghost;
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(file, bytes));
    ASSERT_TRUE(ghost.loadVehicleDataFromBytes(bytes, file));
    const VehicleGhostRecord pose = ghost.getVehicleDataForNextFrame(end.time);
    const engine::Vec2 between = (pose.frontWheelPosition + pose.rearWheelPosition) * 0.5f;
    EXPECT_NEAR(end.x, between.x, 2.0) << file;
    EXPECT_NEAR(end.y, between.y, 2.0) << file;
  }
}

// A relative --assets folder means the folder below where kestro was started, for every file read
// through it (a sprite sheet's picture is found through the sheet's own path).
TEST(StartupErrorsTest, RelativeAssetFolderReadsEveryPicture) {
  kestro::test::TempDir dir;
  const std::filesystem::path assets = std::filesystem::path(KESTRO_ASSET_DIR);
  const std::string relative = std::filesystem::relative(assets, assets.parent_path().parent_path()).string();
  const Outcome outcome = runKestroCommand(
      "--headless --world 0_0 --frames 30 --assets " + relative + " --data " + (dir.path() / "data").string(),
      "-C " + assets.parent_path().parent_path().string());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_THAT(outcome.output, ::testing::Not(::testing::HasSubstr("cannot read"))) << relative;
  EXPECT_THAT(outcome.output, ::testing::Not(::testing::HasSubstr("no sprite frame named")));
}

}  // namespace

// The simulator drives with the control it needs, but the player's own choice is what the next
// game and replay find in the file.
TEST(StartupErrorsTest, ASimulatorRunLeavesThePlayersControlAsItFoundIt) {
  kestro::test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  std::filesystem::create_directories(dir.path() / "data" / "TrundlewindPlayerData");
  auto& files = engine::FileUtils::getInstance();
  const std::string previousWritable = files.getWritablePath();
  files.setWritablePath(data);
  auto storedControl = [] {
    KestroPlayerStats stats;
    stats.loadPlayerDataForAnonymousPlayer();
    return stats.getPlayerPreferenceNumberForKey("balanceControlType").intValue();
  };
  struct Case {
    int chosen;  // 0 touch, 1 tilt
    const char* run;
  };
  for (const Case c : {Case{0, "--autopilot"}, Case{1, "--novice"}}) {
    SCOPED_TRACE(c.run);
    {
      KestroPlayerStats stats;
      stats.loadPlayerDataForAnonymousPlayer();
      stats.updatePlayerPreferenceNumber(NumberString(c.chosen), "balanceControlType");
      ASSERT_TRUE(stats.flushAllPlayerDataToFile());
    }
    const Outcome outcome =
        runKestroCommand(std::string("--headless --world 0_0 --seconds 3 ") + c.run + " --data " + data, "");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(storedControl(), c.chosen);
  }
  engine::AutoreleasePool::getInstance().clear();
  files.setWritablePath(previousWritable);
}
