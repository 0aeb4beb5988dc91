#pragma once

#include <string>

// One game at a time on a data folder: two games saving into one folder would each overwrite
// the other's progress. The lock is an advisory one on the file "kestro.lock" in the folder,
// held while this object lives; the system drops it however the process ends.
class DataFolderLock final {
public:
  static constexpr const char* kFileName = "kestro.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // False, with the line that says why, when another process holds the folder or the lock file
  // cannot be made. Once held, temporary files that dead writers left in the folder and in
  // `playerFolder` are removed.
  bool acquire(const std::string& folder, const std::string& playerFolder, std::string& error);
  bool isHeld() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};
