/*
 * Stands in for real sound by logging commands and keeping just enough state to answer queries.
 * Every command passes through record(), which counts it and returns a call for the method to fill
 * in with its arguments. The method then updates what the command changes: the music file and
 * flags, a volume, or the map of playing effects. A test can read the log back as text through
 * getCallStrings(), which renders each call with toString().
 */
#include "engine/audio/NullAudioEngine.h"

#include <cstdio>

namespace engine {

namespace {

// Yields the AudioEngine method's own name, so a log line reads like the call that caused it. With
// no default case, a compiler can warn when a new Op lacks a name here.
const char* opName(AudioCall::Op op) {
  switch (op) {
    case AudioCall::Op::PreloadMusic:
      return "preloadBackgroundMusic";
    case AudioCall::Op::PlayMusic:
      return "playBackgroundMusic";
    case AudioCall::Op::StopMusic:
      return "stopBackgroundMusic";
    case AudioCall::Op::PauseMusic:
      return "pauseBackgroundMusic";
    case AudioCall::Op::ResumeMusic:
      return "resumeBackgroundMusic";
    case AudioCall::Op::SetMusicVolume:
      return "setBackgroundMusicVolume";
    case AudioCall::Op::PlayEffect:
      return "playEffect";
    case AudioCall::Op::StopEffect:
      return "stopEffect";
    case AudioCall::Op::StopAllEffects:
      return "stopAllEffects";
    case AudioCall::Op::PauseAllEffects:
      return "pauseAllEffects";
    case AudioCall::Op::ResumeAllEffects:
      return "resumeAllEffects";
    case AudioCall::Op::SetEffectsVolume:
      return "setEffectsVolume";
    case AudioCall::Op::SetEffectVolume:
      return "setEffectVolume";
    case AudioCall::Op::SetEffectPitch:
      return "setEffectPitch";
    case AudioCall::Op::SetEffectPriority:
      return "setEffectPriority";
    case AudioCall::Op::PreloadEffect:
      return "preloadEffect";
    case AudioCall::Op::UnloadEffect:
      return "unloadEffect";
    case AudioCall::Op::End:
      return "end";
  }
  return "?";
}

// Text beyond 511 characters is cut off, since snprintf keeps the last byte for the terminator.
// Float arguments are promoted to double when passed on, which is what %g expects.
std::string format(const char* fmt, auto... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

}  // namespace

// Prints just the fields that the operation filled in; the operations left to the default case
// take no arguments. Stopping effect 3 gives "stopEffect(3)", and setting its volume to a half
// gives "setEffectVolume(3, 0.5)".
std::string AudioCall::toString() const {
  const char* name = opName(op);
  switch (op) {
    case Op::PreloadMusic:
    case Op::PreloadEffect:
    case Op::UnloadEffect:
      return format("%s(%s)", name, file.c_str());
    case Op::PlayMusic:
      return format("%s(%s, loop=%d)", name, file.c_str(), flag ? 1 : 0);
    case Op::StopMusic:
      return format("%s(release=%d)", name, flag ? 1 : 0);
    case Op::SetMusicVolume:
    case Op::SetEffectsVolume:
      return format("%s(%g)", name, value);
    case Op::PlayEffect:
      return format("%s(%s, loop=%d, pitch=%g, pan=%g, gain=%g) -> %u", name, file.c_str(), flag ? 1 : 0, pitch, pan,
                    gain, id);
    case Op::StopEffect:
      return format("%s(%u)", name, id);
    case Op::SetEffectVolume:
    case Op::SetEffectPitch:
    case Op::SetEffectPriority:
      return format("%s(%u, %g)", name, id, value);
    default:
      return format("%s()", name);
  }
}

// The returned reference holds only until the next record(), because growing calls_ may move its
// elements. Fill it in at once.
AudioCall& NullAudioEngine::record(AudioCall::Op op) {
  // Counted before the choice below, so the total is right even when calls are not kept.
  ++callCount_;
  AudioCall& call = recordsCalls_ ? calls_.emplace_back() : unrecorded_;
  call.op = op;
  return call;
}

void NullAudioEngine::preloadBackgroundMusic(const std::string& file) {
  record(AudioCall::Op::PreloadMusic).file = file;
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  AudioCall& call = record(AudioCall::Op::PlayMusic);
  call.file = file;
  call.flag = loop;
  musicFile_ = file;
  musicPlaying_ = true;
  // A new track starts unpaused even if the previous one was paused.
  musicPaused_ = false;
}

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
  record(AudioCall::Op::StopMusic).flag = releaseData;
  musicPlaying_ = false;
  musicPaused_ = false;
  // Without releaseData the file name stays, matching a track that is still ready to play.
  if (releaseData) musicFile_.clear();
}

void NullAudioEngine::pauseBackgroundMusic() {
  record(AudioCall::Op::PauseMusic);
  // Pausing with no music playing leaves the flag alone, so musicPaused_ is set only while
  // musicPlaying_ is too.
  if (musicPlaying_) musicPaused_ = true;
}

void NullAudioEngine::resumeBackgroundMusic() {
  record(AudioCall::Op::ResumeMusic);
  musicPaused_ = false;
}

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
  record(AudioCall::Op::SetMusicVolume).value = volume;
  musicVolume_ = volume;
}

AudioEngine::EffectId NullAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                                  float gain) {
  const EffectId id = nextId_++;
  // Unsigned overflow brings the counter to 0, which means "no effect", so it skips to 1: after id
  // 4294967295 comes 1.
  if (nextId_ == kNoEffect) nextId_ = 1;
  AudioCall& call = record(AudioCall::Op::PlayEffect);
  call.file = file;
  call.flag = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  call.id = id;
  effects_[id] = Effect{file, loop};
  return id;
}

void NullAudioEngine::stopEffect(EffectId id) {
  record(AudioCall::Op::StopEffect).id = id;
  // Erasing an unknown id does nothing, though the command is still logged.
  effects_.erase(id);
}

void NullAudioEngine::stopAllEffects() {
  record(AudioCall::Op::StopAllEffects);
  effects_.clear();
}

// Pausing leaves the map untouched, so a paused effect still counts as playing in
// isEffectPlaying().
void NullAudioEngine::pauseAllEffects() { record(AudioCall::Op::PauseAllEffects); }
void NullAudioEngine::resumeAllEffects() { record(AudioCall::Op::ResumeAllEffects); }

void NullAudioEngine::setEffectsVolume(float volume) {
  record(AudioCall::Op::SetEffectsVolume).value = volume;
  effectsVolume_ = volume;
}

// Only logged: the effect's own volume is not stored, and the id is not checked against the
// playing effects.
void NullAudioEngine::setEffectVolume(EffectId id, float volume) {
  AudioCall& call = record(AudioCall::Op::SetEffectVolume);
  call.id = id;
  call.value = volume;
}

void NullAudioEngine::setEffectPitch(EffectId id, float pitch) {
  AudioCall& call = record(AudioCall::Op::SetEffectPitch);
  call.id = id;
  call.value = pitch;
}

void NullAudioEngine::setEffectPriority(EffectId id, int priority) {
  AudioCall& call = record(AudioCall::Op::SetEffectPriority);
  call.id = id;
  // Shares the float field with volumes and pitches; a priority of 5 prints as "5".
  call.value = static_cast<float>(priority);
}

void NullAudioEngine::preloadEffect(const std::string& file) { record(AudioCall::Op::PreloadEffect).file = file; }
void NullAudioEngine::unloadEffect(const std::string& file) { record(AudioCall::Op::UnloadEffect).file = file; }

// Resets music and effects but keeps the volumes, the call log, the call count and the next id, so
// ids do not start over.
void NullAudioEngine::end() {
  record(AudioCall::Op::End);
  effects_.clear();
  musicFile_.clear();
  musicPlaying_ = false;
  musicPaused_ = false;
}

std::vector<std::string> NullAudioEngine::getCallStrings() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const AudioCall& call : calls_) out.push_back(call.toString());
  return out;
}

}  // namespace engine
