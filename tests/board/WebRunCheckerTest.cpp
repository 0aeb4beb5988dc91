/*
 * Puts a shell script in Node's place to check how a run is handed to an outside program and how
 * its answer becomes a verdict. The checker starts the script, which leaves its arguments and a
 * copy of the run in the test's folder, where slurp picks them up. Failures are made on demand
 * through the run's own text.
 */
#include "board/WebRunChecker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace board {
namespace {

using namespace std::chrono_literals;

// Stands in for Node: keeps its arguments and the run it was given, and answers as the page's
// checker does ("FILE {json}"), or misbehaves as told by the run's first word.
std::string fakeNode(const kestro::test::TempDir& dir) {
  const std::string path = (dir.path() / "node").string();
  // The stream is a temporary and closes at the end of this statement, so the script is complete
  // before it is made executable and started. Arguments are written one to a line; the run's path
  // is the fourth.
  std::ofstream(path) << "#!/bin/sh\n"
                         "printf '%s\\n' \"$@\" > '"
                      << (dir.path() / "args").string() << "'\n"
                      << "cp \"$4\" '" << (dir.path() / "seen").string() << "'\n"
                      << "case \"$(head -c 5 \"$4\")\" in\n"
                         "  spin*) while :; do :; done ;;\n"
                         "  junk*) echo 'not a verdict' ;;\n"
                         "  *) echo \"$4 {\\\"valid\\\":true,\\\"world\\\":\\\"0_3\\\",\\\"truck\\\":2,"
                         "\\\"finished\\\":true,\\\"raceTime\\\":41.5,\\\"reason\\\":null}\" ;;\n"
                         "esac\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WebRunCheckerTest, TheRunReachesNodeOnlyAsAFileOfItsOwnFolder) {
  kestro::test::TempDir dir;
  WebRunChecker checker(fakeNode(dir), "/srv/kestro-runcheck.js", "/srv/assets");
  // Bytes a shell would act on stay bytes.
  const std::string run = std::string("ok $(touch pwned); rm -rf / `id` \0 \xff", 36);
  const RunVerdict verdict = checker.verify(run, 1000ms);
  EXPECT_TRUE(verdict.valid) << verdict.reason;
  EXPECT_EQ(verdict.world, "0_3");
  EXPECT_EQ(verdict.truck, 2);
  EXPECT_DOUBLE_EQ(verdict.raceTime, 41.5);
  // The run holds a zero byte and a 0xff after the shell text, so equality shows that all 36 bytes
  // reached the file.
  EXPECT_EQ(slurp(dir.path() / "seen"), run);
  const std::string args = slurp(dir.path() / "args");
  // The list ends with a newline, so the search starts just before it to find the one ahead of the
  // last argument. The path keeps its own newline, which the lines below cut off.
  const std::string file = args.substr(args.rfind('\n', args.size() - 2) + 1);
  // Comparing the whole text proves there are just four arguments and that the run's bytes are in
  // none of them.
  EXPECT_EQ(args, "/srv/kestro-runcheck.js\n/srv/assets\nverify\n" + file);
  EXPECT_EQ(std::filesystem::path(file.substr(0, file.size() - 1)).filename(), "run.krun");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(file.substr(0, file.size() - 1))) << "the run's file is removed after";
}

TEST(WebRunCheckerTest, AFailingCheckerRefusesTheRunWithAReason) {
  kestro::test::TempDir dir;
  const std::string node = fakeNode(dir);
  struct Case {
    std::string node, run, reason;
  };
  // An answer that is no verdict and a program that is missing give the same reason, as neither
  // says anything about the run; only the spinning case puts it down to the run.
  const Case cases[] = {
      {node, "junk", "the board cannot check browser runs now"},
      {(dir.path() / "no-node").string(), "ok", "the board cannot check browser runs now"},
      {node, "spin", "the run needs more than the CPU budget to check"},
  };
  for (const Case& c : cases) {
    // No start allowance beyond the budget: a spinning checker is stopped after a second.
    WebRunChecker checker(c.node, "script.js", "assets", 0s);
    const RunVerdict verdict = checker.verify(c.run, 1ms);
    EXPECT_FALSE(verdict.valid) << c.run;
    EXPECT_EQ(verdict.reason, c.reason) << c.run;
  }
}

}  // namespace
}  // namespace board
