#pragma once

#include <string>

namespace engine {

// The platform's sound: one background music track and any number of effects.
// Effect ids are never 0; an id stays valid until its sound ends or is stopped, after which
// calls with it do nothing. Volumes and gains are 0..1, pan -1 (left) .. 1 (right), pitch a
// playback-rate factor (1 = as recorded). Every call is made on the main thread.
class AudioEngine {
public:
  using EffectId = unsigned int;
  static constexpr EffectId kNoEffect = 0;

  virtual ~AudioEngine() = default;

  // Background music.
  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  // releaseData drops the decoder and buffers; otherwise the track stays ready to play again.
  virtual void stopBackgroundMusic(bool releaseData) = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual float getBackgroundMusicVolume() const = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;

  // Effects.
  virtual EffectId playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(EffectId id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // The volume of all effects, multiplied into each effect's own gain.
  virtual float getEffectsVolume() const = 0;
  virtual void setEffectsVolume(float volume) = 0;
  // Per playing effect; an unknown or finished id is ignored.
  virtual void setEffectVolume(EffectId id, float volume) = 0;
  virtual void setEffectPitch(EffectId id, float pitch) = 0;
  // When every voice is busy, the lowest priority effect gives up its voice to a new one.
  virtual void setEffectPriority(EffectId id, int priority) = 0;
  virtual void preloadEffect(const std::string& file) = 0;
  virtual void unloadEffect(const std::string& file) = 0;

  // Stops every sound and releases every resource; the engine may be used again afterwards.
  virtual void end() = 0;
};

}  // namespace engine
