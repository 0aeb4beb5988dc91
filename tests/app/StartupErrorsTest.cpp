#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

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
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.path().string();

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
  const Outcome outcome = runKestroCommand("--frames 2 --data " + (dir.path() / "data").string(),
                                           "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97 XDG_RUNTIME_DIR=" +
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
  const Outcome demo = runKestroCommand("--demo --headless --frames 2 --assets " + empty + " --data " +
                                            (dir.path() / "data").string(),
                                        "-u DISPLAY");
  EXPECT_EQ(demo.exitCode, 0) << demo.output;
  EXPECT_THAT(demo.output, testing::HasSubstr("\"mode\":\"headless\""));
}

}  // namespace
