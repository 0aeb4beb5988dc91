#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

// A sound file opened for decoding with libsndfile (.wav, .mp3, .ogg, ...), read as 16-bit PCM.
class SoundFile final {
public:
  // Null (with a log line naming the file) when it is missing, unreadable or has no frames.
  static std::unique_ptr<SoundFile> open(const std::string& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  int getChannels() const { return info_.channels; }
  int getSampleRate() const { return info_.samplerate; }
  std::int64_t getFrames() const { return info_.frames; }
  const std::string& getPath() const { return path_; }

  // Reads up to `frames` interleaved frames; returns the frames read (0 at the end).
  std::size_t read(std::int16_t* out, std::size_t frames);
  bool rewind();

  // The whole file at once; false (logged) when it cannot be decoded.
  static bool decodeAll(const std::string& path, std::vector<std::int16_t>& samples, int& channels, int& sampleRate);

private:
  SoundFile(SNDFILE* file, const SF_INFO& info, std::string path) : file_(file), info_(info), path_(std::move(path)) {}
  SNDFILE* file_;
  SF_INFO info_;
  std::string path_;
};

}  // namespace engine::sdl
