// Races driven through the simulator on the shipped tracks, as a player drives them: pausing,
// leaving the results at once, racing again. What is timed, stored and kept must be the race.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

struct SimulatorRun {
  nlohmann::json summary;  // the simulator's last line
  std::string output;
  int exitCode = -1;
};

class FairRaceTest : public testing::Test {
protected:
  // kestro --headless with `arguments`, an input script of `script` and a data folder of this test.
  SimulatorRun simulate(const std::string& arguments, const std::string& script = "") {
    const std::string input = dir.write("script-" + std::to_string(runs) + ".txt", script).string();
    const std::string data = (dir.path() / ("data-" + std::to_string(runs++))).string();
    lastData = data;
    const std::string command =
        std::string(KESTRO_EXE) + " --headless " + arguments + " --input " + input + " --data " + data + " 2>&1";
    SimulatorRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
      const int status = pclose(pipe);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const auto last = run.output.rfind('\n', run.output.size() >= 2 ? run.output.size() - 2 : 0);
    const std::string line = run.output.substr(last == std::string::npos ? 0 : last + 1);
    run.summary = nlohmann::json::parse(line, nullptr, false);
    return run;
  }

  kestro::test::TempDir dir;
  std::string lastData;  // the data folder of the last run
  int runs = 0;
};

// The autopilot's race on 0_0 takes the same time, to the millisecond, however often it is paused
// or sent to the background, and the stored best is that time.
TEST_F(FairRaceTest, PausesAndTheBackgroundTakeNoTimeOffTheRace) {
  const std::string race = "--world 0_0 --truck 1 --autopilot --seconds 60";
  const SimulatorRun plain = simulate(race);
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  ASSERT_TRUE(plain.summary.value("raceComplete", false)) << plain.output;
  const double raced = plain.summary["raceTime"];

  std::string shortPauses;  // each longer than the 0.2 s a stalled frame may take
  for (int i = 0; i < 30; ++i) {
    const double at = 2.5 + i * 0.55;
    shortPauses += std::to_string(at) + " pause\n" + std::to_string(at + 0.25) + " resume\n";
  }
  struct Case {
    const char* what;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"thirty short pauses", shortPauses},
      {"one long pause", "5.0 pause\n25.0 resume\n"},
      {"a pause in the lights", "1.0 pause\n3.0 resume\n"},
      {"the background", "6.0 background\n7.5 foreground\n9.0 background\n9.3 foreground\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SimulatorRun paused = simulate(race, c.script);
    ASSERT_EQ(paused.exitCode, 0) << paused.output;
    ASSERT_TRUE(paused.summary.value("raceComplete", false)) << paused.output;
    EXPECT_EQ(paused.summary["raceTime"], raced);
    EXPECT_EQ(paused.summary["races"][0]["bestTime"], raced) << "the stored best is the raced time";
  }
}

}  // namespace
