#pragma once

#include <string>

// Music and effects for the game. Placeholder until the audio front is built: it keeps the pause
// flags the game manager reads and plays nothing.
class KestroAudio {
public:
  void setupAudio() {}
  void end() {}
  void setAudioForPauseMenuState(bool paused) { pausedForMenu_ = paused; }
  bool getIsPausedForMenu() const { return pausedForMenu_; }
  bool getShouldStartMusicWhenPauseEnds() const { return shouldStartMusicWhenPauseEnds_; }
  void setShouldStartMusicWhenPauseEnds(bool start) { shouldStartMusicWhenPauseEnds_ = start; }
  void playMusic() {}
  void playMenuMusic() {}
  void playMusicLoopNumber(int) {}
  void stopMusic() {}

  unsigned playEffect(const std::string&, bool, float, float, float) { return 0; }
  void setEffectPitch(unsigned, float) {}
  void setEffectVolume(unsigned, float) {}
  void setEffectsVolume(float) {}
  void stopSoundEffect(unsigned) {}
  void setSoundEffectPriority(unsigned, int) {}

private:
  bool pausedForMenu_ = false;
  bool shouldStartMusicWhenPauseEnds_ = false;
};
