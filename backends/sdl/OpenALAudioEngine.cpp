/*
 * Plays sound effects on a fixed pool of OpenAL sources and hands music to a MusicStream that has
 * its own source. playEffect() looks up or decodes the buffer for a file name, claims a voice and
 * starts it; the returned id then finds that voice until it is freed. Voices become free when
 * update() or the next claim notices that they have stopped, or when a newer effect takes them
 * over. The AL calls act on the current context, so createContext() must succeed before anything
 * else is used, and buffers are deleted only after the voices holding them have let go.
 */
#include "backends/sdl/OpenALAudioEngine.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/SoundFile.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine::sdl {

namespace {

float checkedVolume(float volume, const char* what) {
  // Tested before the clamp, because NaN passes through std::clamp unchanged. Infinity also
  // becomes 1, while -0.5 becomes 0 and 3 becomes 1.
  if (!std::isfinite(volume)) {
    logWarning("audio: %s %f is not a number; using 1", what, volume);
    return 1.0f;
  }
  return std::clamp(volume, 0.0f, 1.0f);
}

float checkedPitch(float pitch) {
  // OpenAL accepts only pitches above zero; there is no upper limit here.
  if (!std::isfinite(pitch) || pitch <= 0.0f) {
    logWarning("audio: pitch %f is not a positive number; using 1", pitch);
    return 1.0f;
  }
  return pitch;
}

float checkedPan(float pan) { return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; }

}  // namespace

void OpenALAudioEngine::DeviceCloser::operator()(ALCdevice* device) const { alcCloseDevice(device); }

void OpenALAudioEngine::ContextDestroyer::operator()(ALCcontext* context) const {
  // A context that is still current cannot be destroyed, so it is released first.
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

std::unique_ptr<OpenALAudioEngine> OpenALAudioEngine::openDefaultDevice(int voices) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    logWarning("audio: no sound device could be opened");
    return nullptr;
  }
  std::unique_ptr<OpenALAudioEngine> engine(new OpenALAudioEngine(device));
  // On failure the half-built engine is destroyed here, so the destructor must cope with a missing
  // context or missing music.
  if (!engine->createContext(nullptr, voices)) return nullptr;
  return engine;
}

std::unique_ptr<OpenALAudioEngine> OpenALAudioEngine::openLoopback(int sampleRate, int voices) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    logWarning("audio: OpenAL has no loopback device");
    return nullptr;
  }
  // Extension functions are not linked directly; they are looked up by name at run time and may
  // come back null.
  auto openLoopbackDevice =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
  if (!device) {
    logWarning("audio: the loopback device could not be opened");
    return nullptr;
  }
  std::unique_ptr<OpenALAudioEngine> engine(new OpenALAudioEngine(device));
  engine->render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  // Key and value pairs ended by 0. They fix the output as 16-bit stereo, the layout
  // renderSamples() writes.
  const ALCint attributes[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
  if (!engine->createContext(attributes, voices)) return nullptr;
  return engine;
}

OpenALAudioEngine::OpenALAudioEngine(ALCdevice* device) : device_(device) {}

OpenALAudioEngine::~OpenALAudioEngine() {
  // Deleting sources and buffers works on the current context, so this one is made current before
  // end() and the clears. The context and the device follow when the members are destroyed.
  if (context_) alcMakeContextCurrent(context_.get());
  end();
  voices_.clear();
  music_.reset();
}

bool OpenALAudioEngine::createContext(const ALCint* attributes, int voices) {
  context_.reset(alcCreateContext(device_.get(), attributes));
  if (!context_ || !alcMakeContextCurrent(context_.get())) {
    logWarning("audio: could not create an OpenAL context");
    return false;
  }
  // Music takes its source before the voices do, so when sources run short it is the effects that
  // get fewer.
  music_ = std::make_unique<MusicStream>();
  // Zero or a negative count still asks for one voice.
  voices_.resize(static_cast<std::size_t>(std::max(voices, 1)));
  for (Voice& voice : voices_) {
    voice.source = AlSource::generate();
    if (!voice.source) {
      logWarning("audio: only %zu of %d voices could be created", static_cast<std::size_t>(&voice - voices_.data()),
                 voices);
      // The pointer difference is the index of the failed voice: if index 16 of 24 fails, voices 0
      // to 15 are kept. The loop must end at once, since the resize destroys the element it refers
      // to.
      voices_.resize(static_cast<std::size_t>(&voice - voices_.data()));
      break;
    }
    // Pan places the source on a unit circle around the listener, so distance never attenuates.
    alSourcei(voice.source.get(), AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(voice.source.get(), AL_ROLLOFF_FACTOR, 0.0f);
  }
  if (voices_.empty() || !music_->isValid()) {
    logWarning("audio: OpenAL gave no sources");
    return false;
  }
  return true;
}

void OpenALAudioEngine::renderSamples(std::int16_t* interleavedStereo, std::size_t frames) {
  // One frame is a left and a right sample, so 512 frames fill 1024 values. Without a loopback
  // device nothing is written.
  if (render_) render_(device_.get(), interleavedStereo, static_cast<ALCsizei>(frames));
}

void OpenALAudioEngine::update() {
  music_->update();
  reapFinished();
}

// Music.

void OpenALAudioEngine::preloadBackgroundMusic(const std::string& file) {
  const std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) {
    logWarning("audio: music %s not found", file.c_str());
    return;
  }
  music_->load(path);
}

void OpenALAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  const std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) {
    // A missing file still silences the previous track, but leaves it open for a later play.
    music_->stop(false);
    logWarning("audio: music %s not found", file.c_str());
    return;
  }
  music_->play(path, loop);
}

void OpenALAudioEngine::stopBackgroundMusic(bool releaseData) { music_->stop(releaseData); }
void OpenALAudioEngine::pauseBackgroundMusic() { music_->pause(); }
void OpenALAudioEngine::resumeBackgroundMusic() { music_->resume(); }
bool OpenALAudioEngine::isBackgroundMusicPlaying() const { return music_->isPlaying(); }
float OpenALAudioEngine::getBackgroundMusicVolume() const { return music_->getVolume(); }
void OpenALAudioEngine::setBackgroundMusicVolume(float volume) {
  music_->setVolume(checkedVolume(volume, "music volume"));
}

// Effects.

ALuint OpenALAudioEngine::bufferFor(const std::string& file) {
  // The key is the name as the caller gave it, not the resolved path, so a cached effect needs no
  // file search.
  if (auto found = buffers_.find(file); found != buffers_.end()) return found->second.get();
  if (unreadable_.count(file)) return 0;
  const std::string path = FileUtils::getInstance().fullPathForFilename(file);
  std::vector<std::int16_t> samples;
  int channels = 0, rate = 0;
  AlBuffer buffer;
  if (path.empty()) {
    logWarning("audio: effect %s not found", file.c_str());
  } else if (SoundFile::decodeAll(path, samples, channels, rate)) {
    buffer = AlBuffer::generate();
    if (buffer) {
      alBufferData(buffer.get(), channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                   static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), rate);
      if (alGetError() != AL_NO_ERROR) buffer.reset();
    }
  }
  if (!buffer) {
    // Logged once; later plays of the same name are silent without another line.
    unreadable_.insert(file);
    return 0;
  }
  // Read before the move, which hands the buffer over to the map.
  const ALuint name = buffer.get();
  buffers_.emplace(file, std::move(buffer));
  return name;
}

OpenALAudioEngine::Voice* OpenALAudioEngine::findVoice(EffectId id) {
  // Free voices carry kNoEffect as their id, so without this test the search would return one of
  // them.
  if (id == kNoEffect) return nullptr;
  for (Voice& voice : voices_) {
    if (voice.id == id) return &voice;
  }
  return nullptr;
}

const OpenALAudioEngine::Voice* OpenALAudioEngine::findVoice(EffectId id) const {
  return const_cast<OpenALAudioEngine*>(this)->findVoice(id);
}

// Stops the source and detaches its buffer, so that the buffer may be deleted and the voice
// claimed again. Its old id no longer matches a voice, so later calls with that id do nothing.
void OpenALAudioEngine::freeVoice(Voice& voice) {
  alSourceStop(voice.source.get());
  alSourcei(voice.source.get(), AL_BUFFER, 0);
  voice.id = kNoEffect;
  voice.file.clear();
  voice.paused = false;
}

void OpenALAudioEngine::reapFinished() {
  for (Voice& voice : voices_) {
    if (voice.id == kNoEffect || voice.paused) continue;
    ALint state = 0;
    alGetSourcei(voice.source.get(), AL_SOURCE_STATE, &state);
    // Looping effects do not stop by themselves, so they keep their voice until they are stopped
    // or replaced.
    if (state == AL_STOPPED) freeVoice(voice);
  }
}

// Returns a free voice, or takes one over when all are busy. With priorities 0, 0 and 2 and start
// orders 7, 3 and 1, the voice with order 3 goes; if all have priority 1, the result is null and
// the new effect is not played.
OpenALAudioEngine::Voice* OpenALAudioEngine::claimVoice() {
  reapFinished();
  Voice* victim = nullptr;
  for (Voice& voice : voices_) {
    if (voice.id == kNoEffect) return &voice;
    // The lowest priority loses its voice; among equals the oldest.
    if (!victim || voice.priority < victim->priority ||
        (voice.priority == victim->priority && voice.startOrder < victim->startOrder)) {
      victim = &voice;
    }
  }
  // A new effect starts at priority 0: it never takes the voice of a more important one.
  if (!victim || victim->priority > 0) return nullptr;
  freeVoice(*victim);
  return victim;
}

void OpenALAudioEngine::applyGain(Voice& voice) {
  // The two volumes are kept apart so that either can change alone: 0.5 under an effects volume of
  // 0.4 sounds at 0.2, and returns to 0.5 when the effects volume goes back to 1.
  alSourcef(voice.source.get(), AL_GAIN, voice.volume * effectsVolume_);
}

AudioEngine::EffectId OpenALAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                                    float gain) {
  // The buffer comes first, so an unreadable file does not cost another effect its voice.
  const ALuint buffer = bufferFor(file);
  if (!buffer) return kNoEffect;
  Voice* voice = claimVoice();
  if (!voice) return kNoEffect;

  voice->id = nextId_++;
  // Skips the value that marks a free voice if the counter ever reaches it.
  if (nextId_ == kNoEffect) nextId_ = 1;
  voice->file = file;
  voice->volume = checkedVolume(gain, "gain");
  voice->priority = 0;
  voice->paused = false;
  voice->startOrder = nextStartOrder_++;

  const ALuint source = voice->source.get();
  const float x = checkedPan(pan);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_PITCH, checkedPitch(pitch));
  // The point lies on the unit circle in front of the listener: pan 0 gives (0, 0, -1) and pan 0.6
  // gives (0.6, 0, -0.8). The clamp in checkedPan() keeps the root's argument from going negative.
  alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
  applyGain(*voice);
  alSourcePlay(source);
  return voice->id;
}

void OpenALAudioEngine::stopEffect(EffectId id) {
  if (Voice* voice = findVoice(id)) freeVoice(*voice);
}

void OpenALAudioEngine::stopAllEffects() {
  for (Voice& voice : voices_) {
    if (voice.id != kNoEffect) freeVoice(voice);
  }
}

void OpenALAudioEngine::pauseAllEffects() {
  for (Voice& voice : voices_) {
    if (voice.id == kNoEffect || voice.paused) continue;
    ALint state = 0;
    alGetSourcei(voice.source.get(), AL_SOURCE_STATE, &state);
    // An effect that has already ended must not be marked paused: reapFinished() would skip it,
    // and resuming would play it again.
    if (state != AL_PLAYING) continue;
    alSourcePause(voice.source.get());
    voice.paused = true;
  }
}

void OpenALAudioEngine::resumeAllEffects() {
  for (Voice& voice : voices_) {
    if (voice.id == kNoEffect || !voice.paused) continue;
    // Playing a paused source continues from where it was paused.
    alSourcePlay(voice.source.get());
    voice.paused = false;
  }
}

void OpenALAudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = checkedVolume(volume, "effects volume");
  for (Voice& voice : voices_) {
    if (voice.id != kNoEffect) applyGain(voice);
  }
}

void OpenALAudioEngine::setEffectVolume(EffectId id, float volume) {
  if (Voice* voice = findVoice(id)) {
    voice->volume = checkedVolume(volume, "effect volume");
    applyGain(*voice);
  }
}

void OpenALAudioEngine::setEffectPitch(EffectId id, float pitch) {
  if (Voice* voice = findVoice(id)) alSourcef(voice->source.get(), AL_PITCH, checkedPitch(pitch));
}

void OpenALAudioEngine::setEffectPriority(EffectId id, int priority) {
  if (Voice* voice = findVoice(id)) voice->priority = priority;
}

bool OpenALAudioEngine::isEffectPlaying(EffectId id) const {
  const Voice* voice = findVoice(id);
  if (!voice) return false;
  ALint state = 0;
  alGetSourcei(voice->source.get(), AL_SOURCE_STATE, &state);
  // A paused effect counts as playing. One that has ended does not, even before its voice is
  // freed.
  return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALAudioEngine::preloadEffect(const std::string& file) {
  // Forgets an earlier failure, so a file that has since become available is tried again.
  unreadable_.erase(file);
  bufferFor(file);
}

void OpenALAudioEngine::unloadEffect(const std::string& file) {
  // A buffer may only be deleted once no source holds it.
  for (Voice& voice : voices_) {
    if (voice.id != kNoEffect && voice.file == file) freeVoice(voice);
  }
  buffers_.erase(file);
  unreadable_.erase(file);
}

// Releases the sounds but keeps the voices and the context, so a later playEffect() decodes its
// file again and plays. The effects are stopped first because their buffers are deleted next.
void OpenALAudioEngine::end() {
  if (!context_) return;
  stopAllEffects();
  buffers_.clear();
  unreadable_.clear();
  if (music_) music_->stop(true);
}

}  // namespace engine::sdl
