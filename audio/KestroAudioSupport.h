#pragma once

#include <string>

namespace engine {
class AudioEngine;
}

// The thin layer between the audio front and the platform's audio engine (the director's). Each
// call forwards; with no engine set every call does nothing and queries answer neutrally.
class KestroAudioSupport final {
public:
  KestroAudioSupport() = default;
  // Ends the platform audio engine, so nothing plays on after the game goes.
  ~KestroAudioSupport();
  KestroAudioSupport(const KestroAudioSupport&) = delete;
  KestroAudioSupport& operator=(const KestroAudioSupport&) = delete;

  // An effect id, or 0 (which later calls ignore) when nothing could be played.
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain);
  void stopEffect(unsigned id);
  void playMusic(const std::string& file, bool loop);
  // Keeps the music data ready for the next play.
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  void setMusicVolume(float volume);
  // 1 without an engine, as an engine starts.
  float getEffectsVolume() const;
  void setEffectsVolume(float volume);
  void setEffectVolume(unsigned id, float volume);
  void setEffectPitch(unsigned id, float pitch);
  void setEffectPriority(unsigned id, int priority);
  void end();
};
