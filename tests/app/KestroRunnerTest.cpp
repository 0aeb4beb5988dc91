// The executable on what a player or a script gives it: a data folder another game holds or the
// system cannot use, outputs that are not plain files or do not fit, and the scratch folder of a
// run that is stopped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/DataFolderLock.h"
#include "support/TempDir.h"
#include "support/TinyDisk.h"

// POSIX leaves this declaration to the program. The signal test copies the list to build the
// environment of its child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
  std::string output;  // standard output and error together
  // Stays -1 when the command could not be started or did not end by a normal exit.
  int exitCode = -1;
};

// Runs the executable through the shell and waits for it to end. The display variables are removed
// and SDL draws offscreen, so no desktop is needed. `environment` comes after these defaults and
// can override them. Both strings reach the shell unquoted, so paths in them must hold no spaces
// or shell characters.
Outcome run(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + environment + " " +
      std::string(KESTRO_EXE) + " " + arguments + " 2>&1";
  Outcome outcome;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    // The loop above has read to the end of the output, so the child cannot be stuck on a full
    // pipe while pclose waits for it.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return outcome;
}

// The lines kestro itself said ("kestro: ..."), leaving out the engine's log lines.
std::vector<std::string> kestroLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass takes one line and moves past its newline. For "log\nkestro: x\n" the first line
  // ends at 3, the second runs from 4 to 13, and start becomes 14, the size, which ends the loop.
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    // A last line without a newline runs to the end of the text and is still looked at.
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start, so a line with the prefix
    // further in is left out.
    if (line.rfind("kestro: ", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(KestroRunnerTest, ASecondGameOnAHeldDataFolderSaysSoAndExitsOne) {
  kestro::test::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  fs::create_directories(data);
  // The test process itself plays the first game, which is why the expected message carries its
  // own process id.
  DataFolderLock held;  // the first game
  std::string error;
  ASSERT_TRUE(held.acquire(data, "", error)) << error;
  // The game names the folder with a slash at its end, although `data` is passed without one.
  const std::string expected = "kestro: another game is running on the data folder " + data + "/ (process " +
                               std::to_string(::getpid()) + "); close it first, or give another --data DIR";
  for (const std::string& arguments :
       {"--headless --world 0_0 --seconds 1 --data " + data, "--headless --session 2 --data " + data,
        "--screenshot " + (dir.path() / "s.png").string() + " --data " + data}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitCode, 1) << arguments << "\n" << outcome.output;
    // The whole output is compared, so these runs may print nothing besides the refusal. The
    // window run below also prints other lines and is compared through kestroLines.
    EXPECT_EQ(outcome.output, expected + "\n") << arguments;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "s.png"));
  // The window shows the game's notice, then quits.
  const Outcome window = run("--no-sound --data " + data);
  EXPECT_EQ(window.exitCode, 1) << window.output;
  EXPECT_EQ(kestroLines(window.output), std::vector<std::string>{expected}) << window.output;
  EXPECT_THAT(window.output, testing::HasSubstr("notice: Kestro is already running on this player's data"));
  EXPECT_FALSE(fs::exists(fs::path(data) / "TrundlewindPlayerData/KestroGameStats")) << "nothing of the player's";
}

TEST(KestroRunnerTest, ADataFolderTheSystemCannotUseIsOneLineAndExitOne) {
  kestro::test::TempDir dir;
  const fs::path loop = dir.path() / "loop";
  // The link points to itself, so resolving it never ends and the system gives up with its error
  // for too many links.
  fs::create_symlink("loop", loop);
  dir.write("file", "not a folder");
  // A single name of 300 characters is over the usual limit of 255 for one path component.
  const std::string longPart = (dir.path() / std::string(300, 'n')).string();
  // Here each added part is short enough by itself, at 200 characters, but the whole path grows
  // past the 4096 bytes Linux accepts.
  std::string longPath = dir.path().string();
  while (longPath.size() < 4200) longPath += "/" + std::string(200, 'p');
  struct Case {
    std::string arguments;
    std::string environment;
    std::string reason;
  };
  const std::string shot = "--screenshot " + (dir.path() / "s.png").string();
  // The bad path comes in by --data, by XDG_DATA_HOME or as the folder for --screenshots. The last
  // case sets XDG_DATA_HOME to a usable place, so that only the output folder can be the cause.
  const std::vector<Case> cases = {
      {"--headless --seconds 1 --data " + loop.string(), "", "Too many levels of symbolic links"},
      {shot, "XDG_DATA_HOME=" + loop.string(), "Too many levels of symbolic links"},
      {"--headless --seconds 1 --data " + longPart, "", "File name too long"},
      {shot + " --data " + longPath, "", "File name too long"},
      {"--headless --seconds 1 --data " + (dir.path() / "file").string(), "", "Not a directory"},
      {"--headless --seconds 1 --data " + (dir.path() / "file/below").string(), "", "Not a directory"},
      {"--screenshots " + loop.string(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string(),
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments, c.environment);
    EXPECT_EQ(outcome.exitCode, 1) << c.arguments << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, testing::StartsWith("kestro: cannot use ")) << c.arguments;
    EXPECT_THAT(outcome.output, testing::EndsWith(": " + c.reason + "\n")) << c.arguments;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
    // The two long paths are over 300 characters by themselves, so a message that quoted them in
    // full would fail here.
    EXPECT_LT(outcome.output.size(), 300u) << "a long path is shortened";
  }
  EXPECT_FALSE(fs::exists(dir.path() / "s.png"));
}

TEST(KestroRunnerTest, OutputsAreRegularFilesOrRefusedBeforeTheRun) {
  kestro::test::TempDir dir;
  const std::string data = "--data " + (dir.path() / "data").string();
  const fs::path fifo = dir.path() / "fifo";
  // Opening a FIFO for writing normally waits for a reader. None exists here, so a run that just
  // opened its output would hang instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = dir.path() / "device";
  // Making a device node takes privileges that the test may not have, so the device case is added
  // only when this worked.
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  struct Case {
    std::string output;
    fs::path path;
    std::string reason;
  };
  std::vector<Case> cases = {{"--trace", fifo, "it is a FIFO"},
                             {"--record-ghost", fifo, "it is a FIFO"},
                             {"--record-ghost", dir.path(), "it is a folder"}};
  if (haveDevice) cases.push_back({"--record-ghost", device, "it is a device"});
  for (const Case& c : cases) {
    const std::string arguments =
        "--headless --world 0_0 --autopilot --seconds 120 " + data + " " + c.output + " " + c.path.string();
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitCode, 1) << arguments << "\n" << outcome.output;
    EXPECT_EQ(kestroLines(outcome.output),
              std::vector<std::string>{"kestro: cannot write " + c.path.string() + ": " + c.reason +
                                       "; only a regular file is written there"})
        << outcome.output;
    // "frames" stands for the summary of a completed run, so its absence shows that the 120
    // seconds were not simulated first.
    EXPECT_THAT(outcome.output, testing::Not(testing::HasSubstr("\"frames\""))) << "refused before the run";
  }
  // A picture is refused the same way, after its frame.
  const Outcome shot = run("--screenshot " + fifo.string() + " --window 320x240 " + data);
  EXPECT_EQ(shot.exitCode, 1) << shot.output;
  EXPECT_THAT(shot.output, testing::HasSubstr("cannot write " + fifo.string() + ": it is a FIFO")) << shot.output;
  // The refused path must also be left as it was: replacing the FIFO with a regular file would
  // fail here.
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (haveDevice) {
    EXPECT_TRUE(fs::is_character_file(device));
  }

  // A link is written through to its file, and stays a link.
  dir.write("trace.jsonl", "old");
  // The target is relative, so it is resolved from the folder of the link and names the
  // trace.jsonl written just above.
  fs::create_symlink("trace.jsonl", dir.path() / "latest");
  const Outcome linked = run("--headless --frames 3 " + data + " --trace " + (dir.path() / "latest").string());
  EXPECT_EQ(linked.exitCode, 0) << linked.output;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "latest"));
  const std::string trace = dir.read("trace.jsonl");
  // The trace has one line for each frame, so --frames 3 gives three newlines.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 3) << trace;
  // The mask keeps the permission bits for owner, group and others. Equality with owner_all means
  // mode 0700, with no access for the other two.
  EXPECT_EQ(fs::status(dir.path() / "data/TrundlewindPlayerData").permissions() & fs::perms::all, fs::perms::owner_all)
      << "the player's folder is the player's alone";
}

TEST(KestroRunnerTest, ATraceThatDoesNotFitTheDiskFailsTheRun) {
  kestro::test::TempDir dir;
  kestro::test::TinyDisk disk(dir.path() / "disk", 16 * 1024);
  // The small disk may not be mountable on this machine. The test is then skipped with the reason,
  // since an ordinary disk would not fill up.
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string trace = (disk.path() / "trace.jsonl").string();
  // The data folder lies outside the small disk, so only the trace can run out of space.
  const Outcome outcome =
      run("--headless --world 0_0 --seconds 10 --data " + (dir.path() / "data").string() + " --trace " + trace);
  EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
  EXPECT_EQ(kestroLines(outcome.output),
            std::vector<std::string>{"kestro: cannot write " + trace + ": No space left on device"})
      << outcome.output;
  // The folder must be empty, so a temporary file under another name would fail this as well as a
  // cut-off trace.jsonl.
  EXPECT_TRUE(fs::is_empty(disk.path())) << "no partial trace is left";
}

// A runner stops a run with a signal; an abort ends it too. The scratch data folder goes either way.
TEST(KestroRunnerTest, AStoppedRunLeavesNoScratchFolder) {
  for (const int signal : {SIGTERM, SIGINT, SIGABRT}) {
    kestro::test::TempDir dir;
    // No --data is given, so the run makes a scratch folder, and TMPDIR puts it where the test can
    // watch it.
    const std::string tmpdir = "TMPDIR=" + dir.path().string();
    std::vector<std::string> words = {KESTRO_EXE, "--headless", "--world", "0_0", "--autopilot", "--seconds", "3000"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must stay unchanged until the child has
    // been spawned. The null pointer added below ends the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // handle_abort=0 keeps the address sanitizer from taking SIGABRT over, so that the signal
    // itself ends the process.
    std::vector<std::string> environment = {tmpdir, "ASAN_OPTIONS=detect_leaks=0:handle_abort=0"};
    // Inherited values of the two variables set above are left out, so the child finds one entry
    // for each.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0 && std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
        environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Spawned directly, not through run(), because the signal must go to the game's own process id
    // and not to a shell's.
    ASSERT_EQ(posix_spawn(&child, KESTRO_EXE, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Until its scratch folder holds the player's file: the run is under way.
    bool started = false;
    // Waits at most 600 times 50 ms, about 30 seconds. On a timeout the test still goes on to kill
    // and collect the child.
    for (int wait = 0; wait < 600 && !started; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (const auto& entry : fs::directory_iterator(dir.path()))
        started = started || fs::exists(entry.path() / "kestro.lock");
    }
    EXPECT_TRUE(started) << "signal " << signal;
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The process must end by the signal itself. Cleaning up and then exiting with an ordinary
    // code would not pass, because a caller could not tell that the run was stopped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << " status " << status;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "signal " << signal;
  }
}

}  // namespace
