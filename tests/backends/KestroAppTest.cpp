/*
 * Checks the command line of the game at two levels. The option tests call parseKestroOptions in
 * this process and look at the filled KestroOptions or at the error text. The app tests start the
 * real executable through run() and judge it from outside, by its printed output, its exit status
 * and the files it leaves. These runs get temporary folders for what they write, so they share no
 * saved state with one another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/KestroOptions.h"
#include "engine/scene/Image.h"
#include "support/KestroCommand.h"
#include "support/TempDir.h"

namespace {

TEST(KestroOptionsTest, ParsesEveryOption) {
  KestroOptions options;
  std::string error;
  ASSERT_TRUE(parseKestroOptions({"--screenshot", "out.png", "--frames", "30", "--window", "800x600", "--scale", "2",
                                  "--assets", "a", "--assets", "b", "--data", "d", "--no-sound"},
                                 options, error))
      << error;
  EXPECT_EQ(options.screenshot, "out.png");
  EXPECT_EQ(options.framesToRun(), 30);
  EXPECT_EQ(options.window.width, 800);
  EXPECT_EQ(options.window.height, 600);
  EXPECT_FLOAT_EQ(options.scale, 2.0f);
  EXPECT_THAT(options.assets, testing::ElementsAre("a", "b"));
  EXPECT_EQ(options.data, "d");
  EXPECT_FALSE(options.sound);

  // Without options the frame count is 0; headless alone makes it 120, which is two seconds at
  // sixty steps a second.
  KestroOptions defaults;
  EXPECT_EQ(defaults.framesToRun(), 0);
  defaults.headless = true;
  EXPECT_EQ(defaults.framesToRun(), 120);
}

// The ends of each range a player could mean are taken as given.
TEST(KestroOptionsTest, TakesTheEndsOfEveryRange) {
  KestroOptions options;
  std::string error;
  ASSERT_TRUE(parseKestroOptions(
      {"--headless", "--seconds", "10000", "--dt", "0.001", "--window", "160x120", "--scale", "0.5"}, options, error))
      << error;
  // 10000 s / 0.001 s is ten million frames, the highest count accepted: 10000001 is refused
  // below. As a float, 0.001 lies slightly above its decimal value, so a double division gives
  // about 9999999.5 and cutting off the fraction would lose a frame.
  EXPECT_EQ(options.framesToRun(), 10'000'000);
  EXPECT_FLOAT_EQ(options.dt, 0.001f);
  // The same object is parsed into again, so the values given here must replace those of the first
  // call: 86400 / 0.5 = 172800 frames.
  ASSERT_TRUE(parseKestroOptions(
      {"--headless", "--seconds", "86400", "--dt", "0.5", "--window", "8192x2048", "--scale", "2"}, options, error))
      << error;
  EXPECT_EQ(options.framesToRun(), 172800);
}

TEST(KestroOptionsTest, RejectsBadArgumentsWithAMessage) {
  // Some rows hold values that are fine alone and fail only together: 30000 seconds and a step of
  // 0.001 are each in range, but their quotient exceeds the frame limit. That pair stands in both
  // orders, so a check made while only one of the two is known would be caught.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "12x"},
      {"--window", "800"},
      {"--window", "0x600"},
      {"--window", "800x99999"},
      {"--scale", "0"},
      {"--scale", "nan"},
      {"--scale", "9"},
      {"--scale", "1e-40"},  // a float's zero: the label atlas would be infinitely large
      {"--scale", "0.25"},
      {"--window", "100x100"},
      {"--window", "8192x8192", "--scale", "4"},
      {"--frames", "10000001"},
      {"--headless", "--seconds", "86401"},
      {"--headless", "--dt", "1e-300"},  // a double above 0, a float of 0
      {"--headless", "--dt", "0.0001"},
      {"--headless", "--dt", "0.6"},
      {"--headless", "--seconds", "30000", "--dt", "1e-3"},  // 30 million frames
      {"--headless", "--dt", "0.001", "--seconds", "30000"},
      {"--bogus"},
      {"--headless", "--screenshot", "a.png"},
      {"--replay"},
      {"--replay", "comp-0_0-10", "--headless"},
      {"--replay", "comp-0_0-10", "--demo"},
      {"--replay", "comp-0_0-10", "--truck", "2"},
  };
  for (const auto& args : cases) {
    KestroOptions options;
    std::string error;
    EXPECT_FALSE(parseKestroOptions(args, options, error)) << args[0] << " " << args.back();
    // A row must fail for its own reason. Without --headless, the --seconds and --dt rows could be
    // refused as misplaced simulator options, and their range checks would go untested.
    EXPECT_THAT(error, testing::Not(testing::HasSubstr("belong to the simulator"))) << args.back();
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

// The environment text may end in a command prefix, as with "timeout 120" below, so it has to
// stand in front of the program. A failed run shows as "[exit code not 0]" in the returned text.
std::string run(const std::string& arguments, const std::string& environment = "") {
  return kestro::test::runKestroCommand(arguments, environment);
}

// The executable end to end: an offscreen GL frame written as PNG, and a headless run.
TEST(KestroAppTest, ScreenshotWritesThePictureOfTheLastFrame) {
  kestro::test::TempDir dir;
  const std::string shot = (dir.path() / "shot.png").string();
  // Mesa's driver is unloaded at exit with allocations LeakSanitizer then cannot name; the GL
  // tests of the backend check for leaks with the driver pinned instead.
  const std::string output = run(
      "--demo --screenshot " + shot + " --frames 3 --window 160x120 --scale 2 --data " + (dir.path() / "data").string(),
      "ASAN_OPTIONS=detect_leaks=0");
  EXPECT_THAT(output, testing::Not(testing::HasSubstr("[exit code not 0]"))) << output;

  engine::Image image;
  ASSERT_TRUE(image.initWithFile(shot)) << output;
  // The window is given in points and the picture is in pixels: 160x120 at scale 2 makes 320x240.
  ASSERT_EQ(image.getWidth(), 320);
  ASSERT_EQ(image.getHeight(), 240);
  // Four bytes per pixel, rows without padding: (2, 237) starts at byte (237 * 320 + 2) * 4 =
  // 303368.
  const auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &image.getData()[static_cast<std::size_t>((y * image.getWidth() + x) * 4)];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Top row first: the sky above, the road along the bottom.
  EXPECT_EQ(pixel(2, 2), (std::vector<int>{90, 160, 220, 255}));
  EXPECT_EQ(pixel(2, 237), (std::vector<int>{70, 60, 50, 255}));
}

// Short runs end, with or without a world to open first (they used to run for ever when the
// start frame used up the count).
TEST(KestroAppTest, ShortRunsEndAndWriteTheirPicture) {
  const std::vector<std::string> cases = {
      "--screenshot shot.png --frames 1",
      "--screenshot shot.png --frames 1 --world 0_3",
      "--screenshot shot.png --frames 2 --world 0_3",
      "--screenshot shot.png --frames 2 --truck 2",
      "--frames 1 --world 0_3 --no-sound",
      "--frames 2 --world 0_3 --no-sound",
  };
  for (const std::string& arguments : cases) {
    kestro::test::TempDir dir;
    std::string absolute = arguments;
    // The 8 is the length of "shot.png". Cases without a screenshot pass through unchanged.
    if (const auto at = absolute.find("shot.png"); at != std::string::npos)
      absolute.replace(at, 8, (dir.path() / "shot.png").string());
    // A run that does not end is stopped after two minutes and fails.
    const std::string output = run("--window 160x120 --data " + (dir.path() / "data").string() + " " + absolute,
                                   "ASAN_OPTIONS=detect_leaks=0 timeout 120");
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("[exit code not 0]"))) << arguments << "\n" << output;
    if (arguments.find("--screenshot") != std::string::npos) {
      engine::Image image;
      EXPECT_TRUE(image.initWithFile((dir.path() / "shot.png").string())) << arguments;
    }
  }
}

TEST(KestroAppTest, HeadlessRunPrintsASummary) {
  kestro::test::TempDir dir;
  const std::string output = run("--demo --headless --frames 30 --data " + (dir.path() / "data").string());
  // 30 frames in 0.500 seconds pins the default step at 1/60.
  EXPECT_THAT(output, testing::HasSubstr("\"mode\":\"headless\",\"frames\":30,\"seconds\":0.500"));
  EXPECT_THAT(run("--window nonsense"), testing::HasSubstr("--window wants"));
}

// No --data is passed on purpose. An empty XDG_DATA_HOME counts as unset, so the usual data folder
// falls under HOME, which points at a temporary folder here. Separate folders for HOME and TMPDIR
// let the two checks at the end tell a touched save from a scratch folder left behind.
TEST(KestroAppTest, SimulatorWithoutDataFolderLeavesThePlayersProgressAlone) {
  kestro::test::TempDir home;
  kestro::test::TempDir scratch;
  const std::string output = run("--headless --world 0_0 --autopilot --seconds 3",
                                 "XDG_DATA_HOME= HOME=" + home.path().string() + " TMPDIR=" + scratch.path().string());
  EXPECT_THAT(output, testing::HasSubstr("scratch folder"));
  EXPECT_THAT(output, testing::Not(testing::HasSubstr("[exit code not 0]")));
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".local/share/kestro"));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "the scratch folder goes with the run";
}

}  // namespace
