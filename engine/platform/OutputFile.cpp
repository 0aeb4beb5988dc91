/*
 * Writes a file by way of a temporary one beside it, so the target keeps its old content until
 * commit() renames the new file over it. After open() has followed links to the real target,
 * write() and print() gather bytes in a buffer that flush() hands to the descriptor. The first
 * failure goes through fail(), which keeps its message and discards the temporary file; later
 * writes return false until the next open(). An object destroyed before commit() leaves the target
 * untouched.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMostLinks = 40;  // as the kernel's own limit

// Keeps the trailing slash, so a name can be appended directly: "saves/a.txt" gives "saves/",
// "a.txt" gives "./".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The regular file (existing or to be made) that writing `path` means, following links; empty
// with `why` when there is none.
std::string regularTarget(const std::string& path, std::string& why) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      // Not an error: the file is still to be made, perhaps under the name a dangling link points
      // to. A missing folder also ends here and is reported when open() makes the temporary file.
      if (errno == ENOENT) return current;
      why = std::strerror(errno);
      return {};
    }
    if (S_ISREG(info.st_mode)) return current;
    if (!S_ISLNK(info.st_mode)) {
      why = std::string("it is ") + kindOf(info.st_mode) + "; only a regular file is written there";
      return {};
    }
    if (links >= kMostLinks) {
      why = "its links go round in a loop";
      return {};
    }
    char buffer[4096];
    const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
    // readlink() cuts a long link without telling, so a completely filled buffer counts as too
    // long.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
      why = n < 0 ? std::strerror(errno) : "its link is too long";
      return {};
    }
    const std::string link(buffer, static_cast<std::size_t>(n));
    // A relative link starts from the link's own folder: "data/a" linking to "b" means "data/b".
    current = !link.empty() && link[0] == '/' ? link : folderOf(current) + link;
  }
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // One call may take only part of the data; the loop goes on with the rest.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, unsigned permissions) {
  discard();
  path_ = path;
  error_.clear();
  failed_ = false;
  buffer_.clear();
  std::string why;
  target_ = path.empty() ? std::string() : regularTarget(path, why);
  if (target_.empty()) return fail(path.empty() ? "no file name" : why);
  // A name of this process alone: two writers of one folder never take each other's file.
  std::string pattern = target_ + ".partial-XXXXXX";
  // Beside the target, because rename() cannot cross file systems. The call replaces the X's in
  // pattern with the name it chose.
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    return fail(errno == ENOENT ? std::string("there is no folder ") + folderOf(target_) : std::strerror(errno));
  }
  temporary_ = pattern;
  // The umask would narrow the mode, mkostemp's 0600 the shipped files' wider one.
  ::fchmod(fd_, static_cast<mode_t>(permissions));
  buffer_.reserve(kBufferBytes);
  return true;
}

bool OutputFile::write(const char* data, std::size_t size) {
  if (failed_ || fd_ < 0) return false;
  // Waiting bytes go out first to keep the order: with 60000 held and 10000 coming, the sum passes
  // 65536, so the 60000 are written and the 10000 buffered.
  if (buffer_.size() + size > kBufferBytes && !flush()) return false;
  // The buffer is empty by now, so a block this large can go straight to the descriptor.
  if (size >= kBufferBytes) {
    if (!writeAll(fd_, data, size)) return fail(std::strerror(errno));
    return true;
  }
  buffer_.append(data, size);
  return true;
}

bool OutputFile::print(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return fail("cannot format a line");
  if (static_cast<std::size_t>(n) < sizeof line) return write(line, static_cast<std::size_t>(n));
  // n is the full length even when the line was cut; the extra byte is for the terminator. The
  // arguments were used up by the first pass, so they are started again.
  std::string longer(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  return write(longer.data(), static_cast<std::size_t>(n));
}

bool OutputFile::flush() {
  if (buffer_.empty()) return true;
  if (!writeAll(fd_, buffer_.data(), buffer_.size())) return fail(std::strerror(errno));
  buffer_.clear();
  return true;
}

bool OutputFile::commit() {
  if (fd_ < 0 || failed_) {
    if (error_.empty()) fail("not open");
    return false;
  }
  if (!flush()) return false;
  // Before the rename, so that a crash cannot leave the target's name on content that never
  // reached the disk.
  if (::fsync(fd_) != 0) return fail(std::strerror(errno));
  const int fd = fd_;
  // Cleared before close(), so the discard() inside fail() cannot close the same descriptor twice.
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  // Whatever took the target's place meanwhile is looked at again: a rename would replace it.
  std::string why;
  if (regularTarget(target_, why) != target_) return fail(why.empty() ? "it became a link meanwhile" : why);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(std::strerror(errno));
  // The temporary name is gone now; forgetting it leaves discard() nothing to unlink.
  temporary_.clear();
  // The rename itself made durable.
  const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure here is ignored, as the new file is already in place.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool OutputFile::fail(const std::string& why) {
  if (!failed_) error_ = "cannot write " + path_ + ": " + why;
  failed_ = true;
  discard();
  return false;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::writeWhole(const std::string& path, const std::string& bytes, std::string& error,
                            unsigned permissions) {
  OutputFile file;
  // Stops at the first step that fails, whose message is then handed out.
  const bool ok = file.open(path, permissions) && file.write(bytes) && file.commit();
  if (!ok) error = file.getError();
  return ok;
}

}  // namespace engine
