/*
 * Passes runs to a child process over a Unix socket pair and reads back JSON verdicts. A request
 * is a 4-byte budget in milliseconds, a 4-byte length and the run; an answer is a length and JSON
 * text. verify() writes one request and waits for its answer while serve() loops at the other end,
 * so calls on one object must not overlap. start() sets the process id and socket, stopChild()
 * clears them, and a negative socket makes the next verify() start a child.
 */
#include "board/ProcessRunChecker.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

extern char** environ;

namespace board {

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kMaxMessage = 1u << 20;

// Whole-buffer I/O on a socket; false on EOF, error, or (reading) when the deadline passes.
bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a dead child into an error return; SIGPIPE would by default
    // end the whole service.
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* data, size_t size, Clock::time_point deadline, bool* timedOut = nullptr) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    if (deadline != Clock::time_point::max()) {
      // Recomputed on every pass, so partial reads and interrupted polls do not extend the
      // deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd pfd{fd, POLLIN, 0};
      const int ready = left > 0 ? ::poll(&pfd, 1, static_cast<int>(left)) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0 && timedOut) *timedOut = true;
      if (ready <= 0) return false;
    }
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeMessage(int fd, std::string_view bytes) {
  // The length goes out in the machine's own byte order, which works because both ends run on one
  // machine.
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  return writeAll(fd, &size, sizeof size) && writeAll(fd, bytes.data(), bytes.size());
}

bool readMessage(int fd, std::string& bytes, Clock::time_point deadline = Clock::time_point::max(),
                 bool* timedOut = nullptr) {
  uint32_t size = 0;
  // The limit is tested before resize(), so a garbled length cannot ask for up to 4 GiB.
  if (!readAll(fd, &size, sizeof size, deadline, timedOut) || size > kMaxMessage) return false;
  bytes.resize(size);
  return readAll(fd, bytes.data(), size, deadline, timedOut);
}

RunVerdict refused(std::string reason) {
  RunVerdict verdict;
  verdict.reason = std::move(reason);
  return verdict;
}

}  // namespace

ProcessRunChecker::ProcessRunChecker(std::vector<std::string> command) : command_(std::move(command)) { start(); }

ProcessRunChecker::~ProcessRunChecker() { stopChild(); }

bool ProcessRunChecker::start() {
  int fds[2];
  // Close-on-exec keeps these descriptors from leaking into other programs the service starts; the
  // dup2 copies on 0 and 1 do not carry the flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // not the service's sockets or files
  std::vector<char*> argv;
  for (std::string& arg : command_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawn returns its error code, so strerror takes rc and not errno.
  if (rc != 0) {
    engine::logError("board: cannot start the verifier %s: %s", argv[0], std::strerror(rc));
    ::close(fds[0]);
    pid_ = -1;
    return false;
  }
  fd_ = fds[0];
  return true;
}

void ProcessRunChecker::stopChild() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Without waitpid the killed child would stay behind as a zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

RunVerdict ProcessRunChecker::verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) {
  if (fd_ < 0 && !start()) throw std::runtime_error("no verifier process");
  const uint32_t budget = static_cast<uint32_t>(cpuBudget.count());
  if (!writeAll(fd_, &budget, sizeof budget) || !writeMessage(fd_, runFile)) {
    stopChild();  // it died since the last run; the next one starts a new child
    if (!start() || !writeAll(fd_, &budget, sizeof budget) || !writeMessage(fd_, runFile))
      throw std::runtime_error("the verifier process does not take runs");
  }
  // A budget of 2000 ms allows 2 x 2000 + 1000 = 5000 ms, counted from when the request was
  // written.
  const auto deadline = Clock::now() + 2 * cpuBudget + std::chrono::seconds(1);
  std::string answer;
  bool late = false;
  if (!readMessage(fd_, answer, deadline, &late)) {
    // Even a child that is merely late is dropped: its answer, arriving afterwards, would be read
    // as the next run's.
    stopChild();
    engine::logWarning("board: the verifier %s on a run of %zu bytes", late ? "ran over its budget" : "died",
                       runFile.size());
    return refused(late ? "verifying it took longer than its budget" : "the run stopped the simulation");
  }
  const nlohmann::json verdict = nlohmann::json::parse(answer, nullptr, false);
  // parse() is told not to throw; bad JSON comes back as a discarded value, which is no object.
  if (!verdict.is_object()) throw std::runtime_error("the verifier answered something that is not a verdict");
  RunVerdict out;
  out.valid = verdict.value("valid", false);
  out.world = verdict.value("world", "");
  out.truck = verdict.value("truck", 0);
  out.finished = verdict.value("finished", false);
  out.raceTime = verdict.value("raceTime", 0.0);
  out.reason = verdict.value("reason", "");
  return out;
}

int ProcessRunChecker::serve(RunChecker& verifier, int in, int out) {
  for (;;) {
    uint32_t budget = 0;
    std::string run;
    // The parent closing its end shows up here as end of file and ends the loop.
    if (!readAll(in, &budget, sizeof budget, Clock::time_point::max()) || !readMessage(in, run)) return 0;
    const RunVerdict v = verifier.verify(run, std::chrono::milliseconds(budget));
    // The dump below replaces invalid UTF-8 in the strings, where the default would throw and lose
    // the verdict.
    const nlohmann::json answer = {{"valid", v.valid},       {"world", v.world},       {"truck", v.truck},
                                   {"finished", v.finished}, {"raceTime", v.raceTime}, {"reason", v.reason}};
    // send() needs a socket; a plain pipe on stdout gets write().
    const std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const uint32_t size = static_cast<uint32_t>(text.size());
    const auto put = [out](const void* data, size_t n) {
      const char* p = static_cast<const char*>(data);
      while (n > 0) {
        const ssize_t w = ::write(out, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
      }
      return true;
    };
    if (!put(&size, sizeof size) || !put(text.data(), text.size())) return 0;
  }
}

}  // namespace board
