/*
 * Holds an exclusive flock on a small file in the data folder for as long as fd_ stays open.
 * acquire takes the lock without waiting, writes the process number for a rival's message, and
 * only then clears temporary files.
 */
#include "app/DataFolderLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace {

// An empty folder stays empty instead of becoming "/", so the lock file's path is then relative to
// the working directory.
std::string withSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// What an interrupted save leaves: "NAME.partial-XXXXXX" (see OutputFile). Only the holder of
// the lock may remove them, as only it can know that no one is writing them.
void removeLeftoverTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const auto at = name.rfind(".partial-");
    // ".partial-" has 9 characters and the suffix 6, hence 15: "save.partial-Ab12Cd" has at = 4
    // and size 19. A name that starts with the marker is left alone.
    if (at == std::string::npos || at == 0 || name.size() != at + 15) continue;
    if (::unlink((folder + name).c_str()) == 0)
      engine::logInfo("removed %s%s, left by a save that was interrupted", folder.c_str(), name.c_str());
  }
  ::closedir(dir);
}

}  // namespace

// Closing the descriptor drops the lock; the file itself stays in the folder.
DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::acquire(const std::string& folder, const std::string& playerFolder, std::string& error) {
  const std::string path = withSlash(folder) + kFileName;
  // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
  // descriptor and could keep the folder locked after the game ends.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    error = "cannot lock the data folder " + folder + " (" + path + ": " + std::strerror(errno) + ")";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because the calls below may overwrite errno.
    const int why = errno;
    char holder[32] = {};
    const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    const std::string pid = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : std::string();
    ::close(fd);
    if (why == EWOULDBLOCK) {
      error = "another game is running on the data folder " + folder +
              (pid.empty() ? std::string() : " (process " + pid + ")") + "; close it first, or give another --data DIR";
    } else {
      error = "cannot lock the data folder " + folder + ": " + std::strerror(why);
    }
    return false;
  }
  // Who holds it, for the line a second game says.
  const std::string pid = std::to_string(::getpid());
  // Emptied before writing, or a shorter number would keep old digits: 678 over 12345 would read
  // 67845. A failure here only spoils the message, so the lock is still kept.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
    engine::logWarning("cannot note the process in %s: %s", path.c_str(), std::strerror(errno));
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  removeLeftoverTemporaries(withSlash(folder));
  if (!playerFolder.empty()) removeLeftoverTemporaries(withSlash(playerFolder));
  return true;
}
