/*
 * Passes audio calls on to the engine the director holds at that moment. Nothing is cached here:
 * platform() looks the engine up for each call and the result is tested before use, so an engine
 * may be set later or taken away between calls. The engine is shared through the director, so
 * ending it here ends it for other users too.
 */
#include "audio/KestroAudioSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"

namespace {

engine::AudioEngine* platform() { return engine::Director::getInstance().getAudioEngine(); }

}  // namespace

// Reaches the director during destruction, so the director must still be usable when the owner of
// this object dies.
KestroAudioSupport::~KestroAudioSupport() { end(); }

unsigned KestroAudioSupport::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  engine::AudioEngine* audio = platform();
  // Without an engine the caller still gets an id of the right type, which it can pass on without
  // a check.
  return audio ? audio->playEffect(file, loop, pitch, pan, gain) : engine::AudioEngine::kNoEffect;
}

void KestroAudioSupport::stopEffect(unsigned id) {
  if (engine::AudioEngine* audio = platform()) audio->stopEffect(id);
}

void KestroAudioSupport::playMusic(const std::string& file, bool loop) {
  if (engine::AudioEngine* audio = platform()) audio->playBackgroundMusic(file, loop);
}

void KestroAudioSupport::stopMusic() {
  if (engine::AudioEngine* audio = platform()) audio->stopBackgroundMusic(false);
}

void KestroAudioSupport::pauseMusic() {
  if (engine::AudioEngine* audio = platform()) audio->pauseBackgroundMusic();
}

void KestroAudioSupport::resumeMusic() {
  if (engine::AudioEngine* audio = platform()) audio->resumeBackgroundMusic();
}

void KestroAudioSupport::setMusicVolume(float volume) {
  if (engine::AudioEngine* audio = platform()) audio->setBackgroundMusicVolume(volume);
}

float KestroAudioSupport::getEffectsVolume() const {
  const engine::AudioEngine* audio = platform();
  // A caller may save this value and put it back later; answering 0 would leave the effects silent
  // after that.
  return audio ? audio->getEffectsVolume() : 1.0f;
}

void KestroAudioSupport::setEffectsVolume(float volume) {
  if (engine::AudioEngine* audio = platform()) audio->setEffectsVolume(volume);
}

void KestroAudioSupport::setEffectVolume(unsigned id, float volume) {
  if (engine::AudioEngine* audio = platform()) audio->setEffectVolume(id, volume);
}

void KestroAudioSupport::setEffectPitch(unsigned id, float pitch) {
  if (engine::AudioEngine* audio = platform()) audio->setEffectPitch(id, pitch);
}

void KestroAudioSupport::setEffectPriority(unsigned id, int priority) {
  if (engine::AudioEngine* audio = platform()) audio->setEffectPriority(id, priority);
}

void KestroAudioSupport::end() {
  if (engine::AudioEngine* audio = platform()) audio->end();
}
