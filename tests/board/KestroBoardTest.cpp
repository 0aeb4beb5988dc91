// kestro-board itself: its verification processes run the game's own check on a real recorded run.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/Base64.h"
#include "ghost/RunFile.h"
#include "support/KestroCommand.h"
#include "support/TempDir.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to hand the child our
// environment.
extern char** environ;

namespace {

using nlohmann::json;

// kestro-board on a free port, its first line read for the port; stopped with SIGTERM.
class BoardProcess {
public:
  // Returns once the board has printed its first line or closed its output, so a port above 0
  // means it has announced itself. If the pipe fails or the line does not match, port_ stays 0.
  explicit BoardProcess(const std::string& db, std::vector<std::string> extra = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in the order added: its standard output becomes the pipe,
    // and the reading end, which only the parent uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {KESTRO_BOARD_EXE, "--db", db, "--port", "0", "--workers", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers lead into the strings of args, so args must stay unchanged until posix_spawn
    // has returned. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end, or fgets would wait forever for a board that died
    // before printing a line.
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[256] = {};
    if (output_ && fgets(line, sizeof line, output_))
      std::sscanf(line, "kestro-board: serving http://127.0.0.1:%d/", &port_);
  }
  ~BoardProcess() {
    // After stop() the pid is -1 and nothing is killed, as the system may have given the old
    // number to another process. When an ASSERT leaves the test early, this is what ends the
    // board.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }
  int port() const { return port_; }
  // SIGTERM, then the exit code.
  int stop() {
    // A board killed by the signal instead of exiting on its own gives -1, so expecting 0 also
    // checks that SIGTERM is handled.
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  int port_ = 0;
};

// A run of the desktop build, recorded by the game itself.
std::string recordRun(const kestro::test::TempDir& dir) {
  const std::string run = (dir.path() / "0_1.run").string();
  const std::string recorded =
      kestro::test::runKestroCommand("--headless --world 0_1 --truck 1 --autopilot --seconds 40 --record-run " + run);
  // The helper returns only text, so a failed command is recognised by this mark in its output.
  EXPECT_EQ(recorded.find("[exit code not 0]"), std::string::npos) << recorded;
  return dir.read("0_1.run");
}

// Every post uses the same name and key, so no run here is turned down over who owns "Ann". The
// file travels as base64url because a JSON string cannot carry arbitrary bytes.
httplib::Result postRun(httplib::Client& client, const std::string& file) {
  return client.Post(
      "/runs", json{{"player", "Ann"}, {"key", std::string(43, 'k')}, {"run", board::encodeBase64Url(file)}}.dump(),
      "application/json");
}

TEST(KestroBoardTest, TakesARecordedRunAndRefusesItWithAnEditedTime) {
  kestro::test::TempDir dir;
  const std::string bytes = recordRun(dir);
  RunFile original;
  std::string problem;
  ASSERT_TRUE(RunFile::decode(bytes, original, problem)) << problem;

  BoardProcess board((dir.path() / "board.sqlite").string());
  ASSERT_GT(board.port(), 0);
  httplib::Client client("127.0.0.1", board.port());
  const auto post = [&](const std::string& file) { return postRun(client, file); };
  const auto taken = post(bytes);
  // The result is false when no response came at all; it must be tested before the arrow is used.
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->status, 201) << taken->body;
  const json reply = json::parse(taken->body);
  EXPECT_EQ(reply["world"], "0_1");
  EXPECT_EQ(reply["rank"], 1);
  EXPECT_DOUBLE_EQ(reply["raceTime"].get<double>(), original.getRaceTime());

  // Only the claimed time changes, 100 ms faster; the frames stay as recorded. Encoding it again
  // keeps it a well-formed run file, so the refusal has to come from checking the time against the
  // run.
  RunFile tampered = original;
  tampered.raceTimeMs -= 100;
  const auto refused = post(tampered.encode());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422) << refused->body;
  EXPECT_FALSE(json::parse(refused->body)["reason"].get<std::string>().empty());

  const auto file = client.Get("/runs/" + std::to_string(reply["id"].get<int64_t>()));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->body, bytes);
  EXPECT_EQ(board.stop(), 0);
}

// The browser's runs need the browser build's simulation: without it they are refused with the
// reason; with it (here a stand-in for Node that takes every run) they go there, while the
// desktop's runs still go to the game's own check.
TEST(KestroBoardTest, BrowserRunsGoToTheBrowsersCheckerOrAreRefused) {
  kestro::test::TempDir dir;
  const std::string desktopRun = recordRun(dir);
  RunFile run;
  std::string problem;
  ASSERT_TRUE(RunFile::decode(desktopRun, run, problem)) << problem;
  // The recording stays the same and only the build's name changes, which is enough to send it
  // elsewhere.
  run.build = "wasm32-musl";
  const std::string browserRun = run.encode();
  {
    // The inner block ends this board before the next one starts, and each has a database of its
    // own.
    BoardProcess board((dir.path() / "a.sqlite").string());
    httplib::Client client("127.0.0.1", board.port());
    const auto refused = postRun(client, browserRun);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422);
    EXPECT_EQ(json::parse(refused->body)["reason"],
              "the run was simulated on wasm32-musl, which this board has no checker for");
  }
  const std::string node = (dir.path() / "node").string();
  // The script exits with 3 unless its first argument is check.js and its third is "verify", so an
  // accepted run also proves the command line. It then prints the run's path, its fourth argument,
  // and a fixed verdict; the 39.5 expected below can be traced to it.
  dir.write("node", "#!/bin/sh\n[ \"$1\" = \"" + (dir.path() / "check.js").string() +
                        "\" ] && [ \"$3\" = verify ] || exit 3\n"
                        "echo \"$4 {\\\"valid\\\":true,\\\"world\\\":\\\"0_1\\\",\\\"truck\\\":1,"
                        "\\\"finished\\\":true,\\\"raceTime\\\":39.5,\\\"reason\\\":null}\"\n");
  ::chmod(node.c_str(), 0755);
  dir.write("check.js", "");
  BoardProcess board((dir.path() / "b.sqlite").string(),
                     {"--web-verifier", (dir.path() / "check.js").string(), "--node", node});
  httplib::Client client("127.0.0.1", board.port());
  const auto browser = postRun(client, browserRun);
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->status, 201) << browser->body;
  EXPECT_DOUBLE_EQ(json::parse(browser->body)["raceTime"].get<double>(), 39.5);
  const auto desktop = postRun(client, desktopRun);
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->status, 201) << desktop->body;
  // Only the build was changed in run, so it still holds the time of the desktop recording.
  EXPECT_DOUBLE_EQ(json::parse(desktop->body)["raceTime"].get<double>(), run.getRaceTime());
}

}  // namespace
