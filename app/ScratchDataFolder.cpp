/*
 * Gives one run a private folder in the system's temporary folder and removes it by one of two
 * routes: the destructor, or a signal handler working from a static copy of the path. The
 * constructor first sweeps leftovers, then makes the folder, copies its path, raises the flag and
 * installs the handlers. The destructor lowers the flag and restores the earlier handlers before
 * it deletes. The static state has room for one path, so two live objects would share it.
 */
#include "app/ScratchDataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/DataFolderLock.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kPrefix = "kestro-sim-";
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGABRT};

// The folder a signal handler removes; set while a scratch folder exists.
char gScratchPath[4096];
volatile std::sig_atomic_t gScratchSet = 0;
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

// Only calls that are safe inside a signal handler: openat, getdents64, unlinkat, close.
void removeTreeAt(int parent, const char* name, int depth) {
  // Each level keeps a 4096-byte buffer on the stack and a descriptor open, so the depth is
  // bounded.
  if (depth > 8) return;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        struct Entry {
          unsigned long long inode;
          long long offset;
          unsigned short length;
          unsigned char type;
          char name[1];
        };
        const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
        at += entry->length;
        const char* child = entry->name;
        if (child[0] == '.' && (child[1] == '\0' || (child[1] == '.' && child[2] == '\0'))) continue;
        if (entry->type == DT_DIR)
          removeTreeAt(fd, child, depth + 1);
        else
          ::unlinkat(fd, child, 0);
      }
    }
    ::close(fd);
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The raised signal stays blocked while this handler runs, so its default action comes as the
// handler returns, after the folder is gone.
void removeOnSignal(int signal) {
  if (gScratchSet) {
    gScratchSet = 0;
    removeTreeAt(AT_FDCWD, gScratchPath, 0);
  }
  // Then the signal does what it would have done.
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = removeOnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    ::sigaction(kSignals[i], &action, &gPrevious[i]);
}

void restoreHandlers() {
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

// Signal 0 delivers nothing and only tests the pid. Just ESRCH counts as ended: EPERM means a live
// process of another user.
bool processHasEnded(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// A folder whose lock file can't be opened counts as free. Closing the descriptor gives back a
// lock taken here.
bool lockIsFree(const std::string& folder) {
  const int fd = ::open((folder + "/" + DataFolderLock::kFileName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

ScratchDataFolder::ScratchDataFolder() {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return;
  sweepStale(temporary.string());
  std::string pattern = (temporary / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (pattern.size() >= sizeof gScratchPath || !::mkdtemp(pattern.data())) return;
  path_ = pattern;
  // The path is complete before the flag is raised, so the handler never reads half of it.
  std::memcpy(gScratchPath, path_.c_str(), path_.size() + 1);
  gScratchSet = 1;
  installHandlers();
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  gScratchSet = 0;
  restoreHandlers();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

int ScratchDataFolder::sweepStale(const std::string& temporaryFolder) {
  DIR* dir = ::opendir(temporaryFolder.c_str());
  if (!dir) return 0;
  int removed = 0;
  const std::string prefix = kPrefix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    // For "kestro-sim-4711-a1B2c3" this yields 4711 and stops at the dash. A name without digits
    // yields 0, which processHasEnded turns down.
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (*end != '-' || !processHasEnded(pid)) continue;
    const std::string folder = temporaryFolder + "/" + name;
    if (!lockIsFree(folder)) continue;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!error) {
      ++removed;
      engine::logInfo("removed the scratch folder %s of an ended run", folder.c_str());
    }
  }
  ::closedir(dir);
  return removed;
}
