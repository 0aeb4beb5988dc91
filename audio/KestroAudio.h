#pragma once

#include <string>

#include "audio/KestroAudioSupport.h"

// The game's one audio front: picks and plays the music, applies the player's music and sound
// settings, silences everything while the game is paused and passes effects to the platform.
class KestroAudio final {
public:
  // The "gameSoundVolume" a fresh player has; also what an unusable setting falls back to.
  static constexpr float kDefaultSoundVolume = 0.5f;
  static constexpr float kMusicVolumeFactor = 0.3f;
  static constexpr int kRaceMusicLoopCount = 18;

  KestroAudio() = default;
  KestroAudio(const KestroAudio&) = delete;
  KestroAudio& operator=(const KestroAudio&) = delete;

  // A sound volume setting made safe to use: not a number or negative gives the default, above 1
  // gives 1, each with a log line.
  static float validSoundVolume(float volume);
  // "race%d.mp3" below 20, the menu and ceremony tracks at 100..102, "" for anything else.
  static std::string getMusicLoopNameForLoopNumber(int number);

  // From the player's "enableGameMusic" and "gameSoundVolume" settings; a bad volume is logged
  // and gives the default.
  void setupAudio(bool musicEnabled, float soundVolume);

  // The next race track, 1..18 round; nothing while music is disabled.
  void playMusic();
  void playMenuMusic() { playMusicLoopNumber(102); }
  // Stops the current music, then plays track n once when music is enabled.
  void playMusicLoopNumber(int number);
  void stopMusic() { support.stopMusic(); }
  void disableBackgroundMusic();
  void enableBackgroundMusic() { backgroundMusicEnabled = true; }
  bool isBackgroundMusicEnabled() const { return backgroundMusicEnabled; }
  int getMusicLoopNumber() const { return musicLoopNumber; }

  void setMusicVolume(float volume);
  // The player's effects volume: the one in force unless something holds the effects muted.
  void setEffectsVolume(float volume);
  float getSavedEffectsVolume() const { return savedEffectsVolume; }
  // A screen that silences the effects while it shows (the pause column, the options panel)
  // holds a mute under its own key; the volume comes back when the last holder lets go. A
  // holder that mutes twice still lets go once.
  void setEffectsMuted(const void* holder, bool muted);
  bool getAreEffectsMuted() const { return muteHolderCount > 0 || isPausedForMenu; }
  // Pausing mutes the effects and pauses the music; resuming restores both.
  void setAudioForPauseMenuState(bool paused);
  bool getShouldStartMusicWhenPauseEnds() const { return shouldStartMusicWhenPauseEnds; }
  void setShouldStartMusicWhenPauseEnds(bool start) { shouldStartMusicWhenPauseEnds = start; }

  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    return support.playEffect(file, loop, pitch, pan, gain);
  }
  unsigned playEffect(const std::string& file, float pitch, float pan, float gain) {
    return playEffect(file, false, pitch, pan, gain);
  }
  void setEffectVolume(unsigned id, float volume) { support.setEffectVolume(id, volume); }
  void setEffectPitch(unsigned id, float pitch) { support.setEffectPitch(id, pitch); }
  void setEffectPriority(unsigned id, int priority) { support.setEffectPriority(id, priority); }
  void stopEffect(unsigned id) { support.stopEffect(id); }

  // Stops every sound and releases the platform's sound data; later plays load them again.
  void end() { support.end(); }

private:
  KestroAudioSupport support;
  float savedEffectsVolume = 1.0f;
  bool backgroundMusicEnabled = false;
  int musicLoopNumber = 0;
  bool shouldStartMusicWhenPauseEnds = false;
  // A second pause in a row must not save the muted volume over the one to restore.
  bool isPausedForMenu = false;
  static constexpr int kMaxMuteHolders = 8;
  const void* muteHolders[kMaxMuteHolders] = {};
  int muteHolderCount = 0;

  void applyEffectsVolume();
};
