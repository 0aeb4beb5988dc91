/*
 * Plays one music file through a single OpenAL source by decoding it in chunks into a few buffers
 * that are queued, played and queued again. play() clears the queue, opens or rewinds the file,
 * fills the buffers and starts the source. update() then takes back the finished buffers, refills
 * them through fill() and puts them at the tail. Once fill() has nothing left, the queue runs
 * empty and update() ends the track.
 */
#include "backends/sdl/MusicStream.h"

#include "engine/base/Log.h"

namespace engine::sdl {

MusicStream::MusicStream() : source_(AlSource::generate()) {
  for (AlBuffer& buffer : buffers_) buffer = AlBuffer::generate();
  pcm_.resize(kFramesPerBuffer * 2);
  if (source_) {
    // A relative position and no rolloff leave the loudness to the gain alone.
    alSourcei(source_.get(), AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_.get(), AL_ROLLOFF_FACTOR, 0.0f);
  }
}

MusicStream::~MusicStream() {
  if (source_) {
    // The buffers are destroyed before source_, and OpenAL refuses to delete a buffer that a
    // source still holds.
    alSourceStop(source_.get());
    alSourcei(source_.get(), AL_BUFFER, 0);
  }
}

bool MusicStream::load(const std::string& path) {
  // The same path is rewound instead of opened again.
  if (file_ && file_->getPath() == path) return file_->rewind();
  file_ = SoundFile::open(path);
  return file_ != nullptr;
}

bool MusicStream::fill(ALuint buffer) {
  if (!file_ || ended_) return false;
  const auto channels = static_cast<std::size_t>(file_->getChannels());
  std::size_t frames = 0;
  bool justRewound = false;
  // Fills across the loop point so that a repeat leaves no gap: a looping track of 5000 frames
  // gives 5000, then up to 3192 more after the rewind to reach 8192.
  while (frames < kFramesPerBuffer) {
    const std::size_t got = file_->read(pcm_.data() + frames * channels, kFramesPerBuffer - frames);
    if (got > 0) {
      frames += got;
      justRewound = false;
      continue;
    }
    // The end: start over when looping; a file that gives nothing after a rewind ends instead of spinning.
    if (!loop_ || justRewound || !file_->rewind()) {
      ended_ = true;
      break;
    }
    justRewound = true;
  }
  if (frames == 0) return false;
  const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, pcm_.data(), static_cast<ALsizei>(frames * channels * sizeof(std::int16_t)),
               file_->getSampleRate());
  return true;
}

void MusicStream::unqueueAll() {
  alSourceStop(source_.get());
  alSourcei(source_.get(), AL_BUFFER, 0);
}

bool MusicStream::play(const std::string& path, bool loop) {
  if (!source_) return false;
  unqueueAll();
  playing_ = paused_ = ended_ = false;
  if (!load(path)) return false;
  loop_ = loop;
  for (AlBuffer& buffer : buffers_) {
    if (!fill(buffer.get())) break;
    const ALuint name = buffer.get();
    alSourceQueueBuffers(source_.get(), 1, &name);
  }
  alSourcef(source_.get(), AL_GAIN, volume_);
  alSourcePlay(source_.get());
  playing_ = true;
  return true;
}

void MusicStream::stop(bool release) {
  if (!source_) return;
  unqueueAll();
  playing_ = paused_ = ended_ = false;
  if (release) {
    file_.reset();
  } else if (file_) {
    file_->rewind();
  }
}

void MusicStream::pause() {
  if (!playing_ || paused_) return;
  alSourcePause(source_.get());
  paused_ = true;
}

void MusicStream::resume() {
  if (!playing_ || !paused_) return;
  alSourcePlay(source_.get());
  paused_ = false;
}

void MusicStream::update() {
  if (!playing_ || paused_) return;
  ALint processed = 0;
  alGetSourcei(source_.get(), AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_.get(), 1, &buffer);
    // A buffer that gets no data stays off the queue, so the queue drains at the end.
    if (fill(buffer)) alSourceQueueBuffers(source_.get(), 1, &buffer);
  }
  ALint queued = 0, state = 0;
  alGetSourcei(source_.get(), AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(source_.get(), AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) {
    if (queued > 0) {
      // Starved between two updates (a long frame): carry on from where it stopped.
      alSourcePlay(source_.get());
    } else {
      playing_ = false;
    }
  }
}

void MusicStream::setVolume(float volume) {
  volume_ = volume;
  if (source_) alSourcef(source_.get(), AL_GAIN, volume_);
}

}  // namespace engine::sdl
