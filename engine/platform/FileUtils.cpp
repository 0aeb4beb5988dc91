#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::string withSlash(std::string path) {
  if (path.empty()) return "./";
  if (path.back() != '/') path.push_back('/');
  return path;
}

// Absolute, because a path found through a folder is often looked up again (a sprite sheet names
// its picture by the path the sheet was found at), and a relative folder would be prefixed twice.
std::string searchFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, error);
  return withSlash(error ? path : absolute.lexically_normal().string());
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

FileUtils::FileUtils() : searchPaths_{"./"} {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) searchPaths_.push_back(searchFolder(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), searchFolder(path));
  } else {
    searchPaths_.push_back(searchFolder(path));
  }
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return {};
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
  for (const auto& folder : searchPaths_) {
    std::string candidate = folder + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::readWholeFile(const std::string& path, std::string& out) {
  std::string why;
  if (readWholeFile(path, out, static_cast<std::size_t>(-1), why)) return true;
  if (!why.empty()) logError("'%s' %s; not read", path.c_str(), why.c_str());
  return false;
}

bool FileUtils::readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string& why) {
  out.clear();
  why.clear();
  // Opened without blocking, so a FIFO placed at the path cannot hang the read; what was opened is
  // then checked, not the name (which may change in between).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "is not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    why = "is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      // A file that grows while it is read stops at the limit as well.
      if (out.size() > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
        break;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::string("could not be read: ") + std::strerror(errno);
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::string data;
  const std::string path = fullPathForFilename(filename);
  if (path.empty() || !readWholeFile(path, data)) return {};
  return data;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
  const std::string text = getStringFromFile(filename);
  return {text.begin(), text.end()};
}

}  // namespace engine
