#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where files come from: read-only resources along search paths, and one writable folder.
class FileUtils final {
public:
  static FileUtils& getInstance();

  // Folders tried in order; each gets a trailing '/'.
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The folder the game may write into, with a trailing '/'. Defaults to "./".
  void setWritablePath(const std::string& path);
  const std::string& getWritablePath() const { return writablePath_; }

  // The first existing file named so along the search paths (an absolute name is checked as is),
  // or an empty string.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

  // Whole-file reads of a resource (or absolute path); empty when missing or unreadable.
  std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;

  // Reads any file path without search-path resolution; false when it cannot be read.
  static bool readWholeFile(const std::string& path, std::string& out);
  // The same for regular files of at most maxBytes, without a log line: false with `why` ("is not
  // a regular file", "is larger than N bytes", a read error), or with `why` empty when there is
  // nothing to open.
  static bool readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string& why);

private:
  FileUtils();
  std::vector<std::string> searchPaths_;
  std::string writablePath_ = "./";
};

}  // namespace engine
