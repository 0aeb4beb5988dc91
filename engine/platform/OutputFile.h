#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Every file the program writes at a path someone named goes through this: the player's files,
// ghosts, traces, screenshots, layouts, runs. Only a regular file is ever written, and only as a
// whole: the bytes go to a temporary file of this process beside the target, which replaces the
// target once every write, the sync to disk and the close have succeeded. A device, FIFO, socket
// or folder at the path is refused and left as it is; a symbolic link is followed to the regular
// file it names (or to where that file would be), which is replaced there, the link kept; a link
// that leads nowhere that can be written, or round in a loop, is refused.
class OutputFile final {
public:
  OutputFile() = default;
  // An output that was not committed is removed; the target stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with getError(), when the path cannot take a regular file.
  bool open(const std::string& path, unsigned permissions = 0644);
  // Buffered; false from the first failed write on (nothing more is written).
  bool write(const char* data, std::size_t size);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes, syncs, closes and puts the file in place; false, with getError(), on any failure,
  // in which case the target is untouched.
  bool commit();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& getPath() const { return path_; }
  // One line: the path and what went wrong.
  const std::string& getError() const { return error_; }

  // open, write, commit in one.
  static bool writeWhole(const std::string& path, const std::string& bytes, std::string& error,
                         unsigned permissions = 0644);

private:
  bool flush();
  bool fail(const std::string& why);
  void discard();

  std::string path_;       // as named
  std::string target_;     // the file that is replaced (the link's target for a link)
  std::string temporary_;  // ours, beside the target
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace engine
