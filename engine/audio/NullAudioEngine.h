#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// One command given to the audio engine, as the null engine saw it.
struct AudioCall {
  enum class Op {
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
    SetEffectVolume,
    SetEffectPitch,
    SetEffectPriority,
    PreloadEffect,
    UnloadEffect,
    End
  };
  Op op = Op::End;
  std::string file;
  AudioEngine::EffectId id = AudioEngine::kNoEffect;  // the argument, or what playEffect returned
  bool flag = false;                                  // loop, or stopBackgroundMusic's releaseData
  float value = 0.0f;                                 // a volume, a pitch or a priority
  float pitch = 0.0f, pan = 0.0f, gain = 0.0f;        // playEffect only

  // Readable form for test output, e.g. playEffect(a.wav, loop=0, pitch=1, pan=0, gain=1) -> 1.
  std::string toString() const;
};

// Plays nothing and records every command in order; queries answer from the recorded state.
// Effects never end on their own: they play until stopped or until end().
class NullAudioEngine final : public AudioEngine {
public:
  // Tests read every call back; a long silent run (the simulator, --no-sound) only counts them,
  // or the log would grow with every frame.
  explicit NullAudioEngine(bool recordsCalls = true) : recordsCalls_(recordsCalls) {}

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  void setBackgroundMusicVolume(float volume) override;

  EffectId playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(EffectId id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  float getEffectsVolume() const override { return effectsVolume_; }
  void setEffectsVolume(float volume) override;
  void setEffectVolume(EffectId id, float volume) override;
  void setEffectPitch(EffectId id, float pitch) override;
  void setEffectPriority(EffectId id, int priority) override;
  void preloadEffect(const std::string& file) override;
  void unloadEffect(const std::string& file) override;
  void end() override;

  const std::vector<AudioCall>& getCalls() const { return calls_; }
  std::vector<std::string> getCallStrings() const;
  void clearCalls() { calls_.clear(); }
  std::size_t getCallCount() const { return callCount_; }

  const std::string& getBackgroundMusicFile() const { return musicFile_; }
  bool isEffectPlaying(EffectId id) const { return effects_.count(id) != 0; }
  std::size_t getPlayingEffectCount() const { return effects_.size(); }

private:
  struct Effect {
    std::string file;
    bool loop = false;
  };
  AudioCall& record(AudioCall::Op op);

  bool recordsCalls_;
  std::vector<AudioCall> calls_;
  AudioCall unrecorded_;  // filled in and forgotten when calls are not recorded
  std::size_t callCount_ = 0;
  std::map<EffectId, Effect> effects_;
  EffectId nextId_ = 1;
  std::string musicFile_;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
