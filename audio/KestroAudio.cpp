/*
 * Decides which track plays and how loud, and sends the result to the platform through `support`.
 * The effects volume takes one path: the player's value is kept in savedEffectsVolume, and
 * applyEffectsVolume sends either that or 0, depending on the mute holders and the pause flag.
 * Code that changes one of these three must call applyEffectsVolume afterwards, or the platform
 * keeps the old volume.
 */
#include "audio/KestroAudio.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"

float KestroAudio::validSoundVolume(float volume) {
  // NaN fails both comparisons, so without its own test it would be returned unchanged.
  if (std::isnan(volume) || volume < 0.0f) {
    engine::logWarning("audio: sound volume %g is not a volume from 0 to 1; using %g", volume, kDefaultSoundVolume);
    return kDefaultSoundVolume;
  }
  if (volume > 1.0f) {
    engine::logWarning("audio: sound volume %g is above 1; using 1", volume);
    return 1.0f;
  }
  return volume;
}

std::string KestroAudio::getMusicLoopNameForLoopNumber(int number) {
  if (number < 20) {
    char name[32];
    std::snprintf(name, sizeof name, "race%d.mp3", number);
    return name;
  }
  switch (number) {
    case 100:
      return "medalCeremonyLong.mp3";
    case 101:
      return "selectLevel-short.mp3";
    case 102:
      return "menu.mp3";
    default:
      return {};
  }
}

void KestroAudio::setupAudio(bool musicEnabled, float soundVolume) {
  backgroundMusicEnabled = musicEnabled;
  // One setting drives both volumes: 0.5 gives music at 0.5 * 0.3 = 0.15 and effects at 0.5.
  const float volume = validSoundVolume(soundVolume);
  setMusicVolume(volume);
  setEffectsVolume(volume);
}

void KestroAudio::playMusic() {
  if (!backgroundMusicEnabled) return;
  // Counts 1, 2 and so on to 18, then 1 again; the initial 0 makes race1.mp3 the first track.
  musicLoopNumber = musicLoopNumber >= kRaceMusicLoopCount ? 1 : musicLoopNumber + 1;
  playMusicLoopNumber(musicLoopNumber);
}

void KestroAudio::playMusicLoopNumber(int number) {
  // Stopping comes before both checks, so the old track ends even when no new one can start.
  support.stopMusic();
  if (!backgroundMusicEnabled) return;
  const std::string file = getMusicLoopNameForLoopNumber(number);
  if (file.empty()) {
    engine::logWarning("audio: no music track %d", number);
    return;
  }
  support.playMusic(file, false);
}

void KestroAudio::disableBackgroundMusic() {
  support.stopMusic();
  backgroundMusicEnabled = false;
}

void KestroAudio::setMusicVolume(float volume) { support.setMusicVolume(volume * kMusicVolumeFactor); }

void KestroAudio::setEffectsVolume(float volume) {
  savedEffectsVolume = volume;
  applyEffectsVolume();
}

void KestroAudio::applyEffectsVolume() { support.setEffectsVolume(getAreEffectsMuted() ? 0.0f : savedEffectsVolume); }

void KestroAudio::setEffectsMuted(const void* holder, bool muted) {
  if (!holder) return;
  int found = -1;
  for (int i = 0; i < muteHolderCount; ++i)
    if (muteHolders[i] == holder) found = i;
  if (muted && found < 0) {
    if (muteHolderCount == kMaxMuteHolders) {
      engine::logWarning("audio: too many screens hold the effects muted; this one is not counted");
      return;
    }
    // The platform's volume is the player's only while nothing else holds it at 0.
    if (!getAreEffectsMuted()) savedEffectsVolume = support.getEffectsVolume();
    muteHolders[muteHolderCount++] = holder;
  } else if (!muted && found >= 0) {
    // The last holder fills the gap: releasing A from A, B, C leaves C, B. The order of holders
    // carries no meaning.
    muteHolders[found] = muteHolders[--muteHolderCount];
  } else {
    return;
  }
  applyEffectsVolume();
}

void KestroAudio::setAudioForPauseMenuState(bool paused) {
  if (paused) {
    if (isPausedForMenu) return;
    // A 0 a screen's mute put there is not the volume to come back to.
    if (!getAreEffectsMuted()) savedEffectsVolume = support.getEffectsVolume();
    isPausedForMenu = true;
    support.pauseMusic();
  } else {
    // If a screen still holds a mute, the effects stay at 0 after this.
    isPausedForMenu = false;
    support.resumeMusic();
  }
  applyEffectsVolume();
}
