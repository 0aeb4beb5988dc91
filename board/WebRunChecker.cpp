/*
 * Checks a run by writing it to a private folder, starting a child process on it and reading the
 * JSON verdict from the child's standard output through a pipe. The parent reads until end of
 * output, the size cap or a deadline, then reaps the child and removes the file before it
 * interprets anything. How the child ended is examined first, and its output counts only after
 * that. Failures of the checking itself become invalid verdicts with a reason instead of
 * exceptions.
 */
#include "board/WebRunChecker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace board {

namespace {

using Clock = std::chrono::steady_clock;
// Reading stops once this much has arrived, so a child that prints endlessly cannot grow the
// parent's memory; the last chunk may overshoot by less than 4096 bytes.
constexpr size_t kMaxOutput = 64 * 1024;

RunVerdict refused(std::string reason) {
  RunVerdict verdict;
  verdict.reason = std::move(reason);
  return verdict;
}

}  // namespace

WebRunChecker::WebRunChecker(std::string node, std::string script, std::string assets,
                             std::chrono::seconds startAllowance)
    : node_(std::move(node)), script_(std::move(script)), assets_(std::move(assets)), startAllowance_(startAllowance) {
  // mkdtemp replaces the six X characters in place, so it needs a writable string. On failure
  // folder_ stays empty, and verify refuses every run.
  std::string folder = (std::filesystem::temp_directory_path() / "kestro-board-web-XXXXXX").string();
  if (::mkdtemp(folder.data()))
    folder_ = folder;
  else
    engine::logError("board: no temporary folder for browser runs: %s", std::strerror(errno));
}

WebRunChecker::~WebRunChecker() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

RunVerdict WebRunChecker::verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) {
  if (folder_.empty()) return refused("the board cannot check browser runs now");
  // Each call reuses this one path, so two calls at once on the same checker would overwrite each
  // other's run.
  const std::string file = folder_ + "/run.krun";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(runFile.data(), static_cast<std::streamsize>(runFile.size()));
    if (!out.flush()) return refused("the board cannot check browser runs now");
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return refused("the board cannot check browser runs now");
  // The budget is rounded up to whole seconds, the unit of RLIMIT_CPU: 2500 ms gives 3, plus an
  // allowance of 3 makes 6 CPU seconds, and the wall deadline below becomes 12.
  const rlim_t cpuSeconds = static_cast<rlim_t>((cpuBudget.count() + 999) / 1000 + startAllowance_.count());
  // The arguments are built before the fork because allocating memory in the child could deadlock
  // on a lock another thread held. argv points into args, which must stay unchanged until the
  // exec.
  std::vector<std::string> args = {node_, script_, assets_, "verify", file};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return refused("the board cannot check browser runs now");
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, in which case no death signal would come;
    // a changed parent id reveals that.
    if (::getppid() != parent) ::_exit(127);
    // Reaching the soft limit sends SIGXCPU; a process that survives it is killed with SIGKILL one
    // second later.
    const rlimit limit{cpuSeconds, cpuSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &limit);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);

  // The CPU limit ends a busy simulation; the wall limit one that waits on nothing.
  const auto deadline = Clock::now() + std::chrono::seconds(2 * cpuSeconds);
  std::string output;
  bool timedOut = false;
  char chunk[4096];
  while (output.size() < kMaxOutput) {
    // The time left is worked out anew on each pass, so interrupted polls and slow trickles of
    // output do not extend the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd pfd{pipeFds[0], POLLIN, 0};
    const int ready = left > 0 ? ::poll(&pfd, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) timedOut = true;
    if (ready <= 0) break;
    const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that every write end of the pipe is closed, the normal end of the output.
    if (n <= 0) break;
    output.append(chunk, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  // The kill must precede waitpid, which would otherwise wait on a child that is still running.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::error_code ignored;
  std::filesystem::remove(file, ignored);

  // SIGKILL counts as over budget too, since the hard CPU limit ends a process that way.
  if (timedOut || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)))
    return refused("the run needs more than the CPU budget to check");
  // 127 is the code the child exits with when execvp returns.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    engine::logError("board: %s could not be started for a browser run", node_.c_str());
    return refused("the board cannot check browser runs now");
  }
  // "FILE {json}": one line per run.
  const size_t start = output.find(file + " ");
  const size_t end = start == std::string::npos ? start : output.find('\n', start);
  // Parsing runs with exceptions off, so malformed JSON gives a discarded value that fails the
  // object check below. With the 15-character path "/tmp/x/run.krun" at offset 0 and the line feed
  // at 40, the JSON starts at 16 and is 40 - 0 - 15 - 1 = 24 characters long.
  const nlohmann::json verdict =
      start == std::string::npos
          ? nlohmann::json()
          : nlohmann::json::parse(
                output.substr(start + file.size() + 1, end == std::string::npos ? end : end - start - file.size() - 1),
                nullptr, false);
  if (!verdict.is_object()) {
    engine::logError("board: the browser build's checker gave no verdict (status %d)", status);
    return refused("the board cannot check browser runs now");
  }
  // A field missing, null or of another type reads as its empty value.
  const auto field = [&verdict](const char* key, auto fallback) {
    // The type of the fallback selects which JSON type is accepted, so passing 0 or 0.0 decides
    // between an int and a double.
    const auto it = verdict.find(key);
    using T = decltype(fallback);
    if (it == verdict.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>)
      return it->is_boolean() ? it->template get<bool>() : fallback;
    else if constexpr (std::is_same_v<T, std::string>)
      return it->is_string() ? it->template get<std::string>() : fallback;
    else
      return it->is_number() ? it->template get<T>() : fallback;
  };
  RunVerdict result;
  result.valid = field("valid", false);
  result.world = field("world", std::string());
  result.truck = field("truck", 0);
  result.finished = field("finished", false);
  result.raceTime = field("raceTime", 0.0);
  result.reason = field("reason", std::string());
  // An invalid verdict leaves here with a reason even when the script gave none.
  if (!result.valid && result.reason.empty()) result.reason = "the run does not hold";
  return result;
}

}  // namespace board
