#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/AlHandles.h"
#include "backends/sdl/SoundFile.h"

namespace engine::sdl {

// Background music decoded a little at a time into a few queued buffers on one source.
// update() refills the buffers the source has finished; it runs on the main thread each frame.
class MusicStream final {
public:
  MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;
  ~MusicStream();

  bool isValid() const { return static_cast<bool>(source_); }
  // Opens the file (kept for a later play of the same file).
  bool load(const std::string& path);
  bool play(const std::string& path, bool loop);
  // Without release the file stays open, rewound, ready for the next play.
  void stop(bool release);
  void pause();
  void resume();
  void update();
  // Playing and not paused; false once a track without loop has ended.
  bool isPlaying() const { return playing_ && !paused_; }
  void setVolume(float volume);
  float getVolume() const { return volume_; }

private:
  static constexpr std::size_t kBufferCount = 4;
  static constexpr std::size_t kFramesPerBuffer = 8192;

  // Decodes the next chunk into `buffer`; false when the track has no more to give.
  bool fill(ALuint buffer);
  void unqueueAll();

  AlSource source_;
  std::array<AlBuffer, kBufferCount> buffers_;
  std::vector<std::int16_t> pcm_;
  std::unique_ptr<SoundFile> file_;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool ended_ = false;  // the decoder has nothing more; the queue drains
  float volume_ = 1.0f;
};

}  // namespace engine::sdl
