/*
 * Hands a run to a second kestro process and turns its exit status and printed verdict into an
 * answer for the game manager. check() writes the run into a fresh temporary folder and spawns the
 * child with its output sent to files there; poll(), driven by the scheduler, notices the exit or
 * the timeout; finish() reads the files and either refuses the run or passes its ghost on to be
 * raced. Two members carry the state between them: child_ above 0 means a check is running, and a
 * non-empty folder_ is one still to be removed.
 */
#include "app/OpponentRunCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Scheduler.h"
#include "game/KestroGameManager.h"

extern char** environ;

namespace {

constexpr const char* kPoll = "opponentRunCheck";

// Steady time, so a change of the system clock cannot stretch or cut the timeout; only differences
// between two readings mean anything.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

std::unique_ptr<OpponentRunCheck> OpponentRunCheck::attach(KestroGameManager& manager, std::string executable) {
  std::unique_ptr<OpponentRunCheck> check(new OpponentRunCheck(manager, std::move(executable)));
  // The manager holds a raw pointer to this object, so the destructor has to take the checker
  // back, and the manager must outlive the check.
  manager.setOpponentRunChecker([raw = check.get()](const std::string& runFile) { raw->check(runFile); });
  return check;
}

OpponentRunCheck::OpponentRunCheck(KestroGameManager& manager, std::string executable)
    : manager_(manager), executable_(std::move(executable)) {
  engine::Director::getInstance().getScheduler().schedule([this](float) { poll(); }, this, 0.1f,
                                                          engine::Scheduler::kRepeatForever, 0.1f, false, kPoll);
}

OpponentRunCheck::~OpponentRunCheck() {
  engine::Director::getInstance().getScheduler().unschedule(kPoll, this);
  manager_.setOpponentRunChecker({});
  stopChild();
}

void OpponentRunCheck::check(const std::string& runFile) {
  if (isChecking()) {
    manager_.refuseCheckedRun("another run is still being checked");
    return;
  }
  // No child is left here, so this clears the folder that an earlier refused check may have kept.
  stopChild();  // and its folder
  std::string pattern = (std::filesystem::temp_directory_path() / "kestro-race-XXXXXX").string();
  // mkdtemp writes the chosen name over the Xs in place, which is why the string's own buffer is
  // passed.
  if (!::mkdtemp(pattern.data())) {
    manager_.refuseCheckedRun("no folder could be made to check it in");
    return;
  }
  // Remembered before anything is written, so that stopChild() removes the folder even when a
  // later step fails.
  folder_ = pattern;
  std::string error;
  if (!engine::OutputFile::writeWhole(folder_ + "/race.run", runFile, error)) {
    engine::logError("race against a run: %s", error.c_str());
    manager_.refuseCheckedRun("it could not be written down to be checked");
    return;
  }
  std::vector<std::string> args{executable_, "--verify", folder_ + "/race.run", "--ghost-out", folder_ + "/ghost"};
  // The child gets the same search paths in the same order, so it looks for assets where this
  // process does.
  for (const std::string& path : engine::FileUtils::getInstance().getSearchPaths()) {
    args.push_back("--assets");
    args.push_back(path);
  }
  // argv points into the strings of args, so it is built after the last push_back: growing the
  // vector would move the strings and leave the pointers stale.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ + "/answer.json").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ + "/log.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so strerror takes that value and not errno.
  if (failed != 0) {
    engine::logError("race against a run: the checker did not start: %s", std::strerror(failed));
    manager_.refuseCheckedRun("it could not be checked");
    return;
  }
  child_ = pid;
  startedAt_ = now();
  engine::logInfo("race against a run: checking it (process %d)", static_cast<int>(pid));
}

void OpponentRunCheck::poll() {
  if (!isChecking()) return;
  int status = 0;
  // WNOHANG keeps the frame from waiting: the result is 0 while the child still runs.
  const pid_t done = ::waitpid(child_, &status, WNOHANG);
  if (done == child_) {
    // The child is already reaped, so its id is dropped first: stopChild() must not signal a
    // number the system may reuse, and isChecking() is false by the time the manager is answered.
    child_ = -1;
    finish(status);
  } else if (done < 0 || now() - startedAt_ > kTimeoutSeconds) {
    stopChild();
    manager_.refuseCheckedRun("checking it took too long");
  }
}

void OpponentRunCheck::finish(int status) {
  std::string answer, ghost;
  engine::FileUtils::readWholeFile(folder_ + "/answer.json", answer);
  // The answer is the last line: a library may have printed before it.
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  // With a single line rfind gives npos, and npos + 1 wraps to 0, so the whole text is parsed. For
  // "hello\n{...}" the parse starts at index 6. Text that is not JSON gives a discarded value
  // instead of an exception, and is_object() is then false.
  const nlohmann::json verdict = nlohmann::json::parse(answer.substr(answer.rfind('\n') + 1), nullptr, false);
  const bool valid = verdict.is_object() && verdict.value("valid", false) && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0 && engine::FileUtils::readWholeFile(folder_ + "/ghost", ghost);
  if (!valid) {
    std::string reason = "it could not be checked";
    if (verdict.is_object() && verdict.contains("reason") && verdict["reason"].is_string())
      reason = verdict["reason"].get<std::string>();
    else
      engine::logError("race against a run: the checker ended without an answer (status %d); its log is in %s", status,
                       folder_.c_str());
    // The folder stays after a refusal, so the log named above can still be read until the next
    // check or the destructor clears it.
    manager_.refuseCheckedRun(reason);
    return;
  }
  RunOpponent opponent;
  opponent.world = verdict.value("world", std::string());
  opponent.truck = verdict.value("truck", 0);
  // Seconds become whole milliseconds by rounding, so 61.234 gives 61234 even if the product falls
  // just below it.
  opponent.raceTimeMs = static_cast<int>(std::lround(verdict.value("raceTime", 0.0) * 1000.0));
  opponent.ghostFile = std::move(ghost);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  folder_.clear();
  manager_.raceAgainstCheckedRun(std::move(opponent));
}

void OpponentRunCheck::stopChild() {
  // The test matters beyond saving a call: kill() with -1 would signal every process this one may
  // signal.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    // Waiting after the kill reaps the child, so no zombie remains and nothing is still writing
    // into the folder when it is removed.
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }
}
