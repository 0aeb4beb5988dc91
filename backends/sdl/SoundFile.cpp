/*
 * Decodes sound files through a libsndfile handle that each object owns until its destructor.
 * open() gives out an object just for mono or stereo files with a positive sample rate. read() and
 * rewind() move the handle's one position, while decodeAll() opens a handle of its own and reads
 * it to the end.
 */
#include "backends/sdl/SoundFile.h"

#include "engine/base/Log.h"

namespace engine::sdl {

std::unique_ptr<SoundFile> SoundFile::open(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    logError("sound: cannot open %s: %s", path.c_str(), sf_strerror(nullptr));
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    logError("sound: %s has %d channels at %d Hz; only mono and stereo are played", path.c_str(), info.channels,
             info.samplerate);
    // No SoundFile owns the handle yet, so it is closed by hand.
    sf_close(file);
    return nullptr;
  }
  // Decoders for compressed formats may not know the length up front; they report 0 or a huge value.
  return std::unique_ptr<SoundFile>(new SoundFile(file, info, path));
}

SoundFile::~SoundFile() { sf_close(file_); }

// `out` needs room for frames x channels values: 4096 stereo frames take 8192.
std::size_t SoundFile::read(std::int16_t* out, std::size_t frames) {
  const sf_count_t got = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundFile::rewind() { return sf_seek(file_, 0, SEEK_SET) == 0; }

bool SoundFile::decodeAll(const std::string& path, std::vector<std::int16_t>& samples, int& channels, int& sampleRate) {
  std::unique_ptr<SoundFile> file = open(path);
  if (!file) return false;
  channels = file->getChannels();
  sampleRate = file->getSampleRate();
  samples.clear();
  constexpr std::size_t kChunkFrames = 4096;
  std::size_t total = 0;
  // Ends on an empty read, not on the reported length. For 5000 stereo frames the reads give 4096,
  // 904 and 0, and the buffer is cut to 10000 values afterwards.
  for (;;) {
    samples.resize((total + kChunkFrames) * static_cast<std::size_t>(channels));
    const std::size_t got = file->read(samples.data() + total * static_cast<std::size_t>(channels), kChunkFrames);
    total += got;
    if (got == 0) break;
  }
  samples.resize(total * static_cast<std::size_t>(channels));
  if (total == 0) {
    logError("sound: %s holds no samples", path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine::sdl
