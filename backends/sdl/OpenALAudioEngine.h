#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/AlHandles.h"
#include "backends/sdl/MusicStream.h"
#include "engine/audio/AudioEngine.h"

namespace engine::sdl {

// Sound through OpenAL Soft. Effects are decoded once per file (libsndfile) into buffers and
// played on a fixed pool of sources; music streams through MusicStream. File names are resolved
// through FileUtils' search paths. update() must run once per frame on the main thread.
class OpenALAudioEngine final : public AudioEngine {
public:
  static constexpr int kDefaultVoices = 24;

  // The system's default output; null (logged) when there is no sound device.
  static std::unique_ptr<OpenALAudioEngine> openDefaultDevice(int voices = kDefaultVoices);
  // Renders on demand into memory (stereo, 16-bit) instead of a device: for tests and capture.
  static std::unique_ptr<OpenALAudioEngine> openLoopback(int sampleRate, int voices = kDefaultVoices);
  ~OpenALAudioEngine() override;
  OpenALAudioEngine(const OpenALAudioEngine&) = delete;
  OpenALAudioEngine& operator=(const OpenALAudioEngine&) = delete;

  // Loopback engines only: mixes the next `frames` stereo frames.
  void renderSamples(std::int16_t* interleavedStereo, std::size_t frames);
  // Refills the music and frees the voices of finished effects.
  void update();

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  float getBackgroundMusicVolume() const override;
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

  bool isEffectPlaying(EffectId id) const;
  int getVoiceCount() const { return static_cast<int>(voices_.size()); }

private:
  struct DeviceCloser {
    void operator()(ALCdevice* device) const;
  };
  struct ContextDestroyer {
    void operator()(ALCcontext* context) const;
  };
  struct Voice {
    AlSource source;
    EffectId id = kNoEffect;  // kNoEffect: free
    std::string file;
    float volume = 1.0f;
    int priority = 0;
    bool paused = false;
    std::uint64_t startOrder = 0;
  };

  explicit OpenALAudioEngine(ALCdevice* device);
  bool createContext(const ALCint* attributes, int voices);
  ALuint bufferFor(const std::string& file);
  Voice* findVoice(EffectId id);
  const Voice* findVoice(EffectId id) const;
  Voice* claimVoice();
  void freeVoice(Voice& voice);
  void applyGain(Voice& voice);
  void reapFinished();

  // Declared first so that they go last: sources and buffers need the context, the context the device.
  std::unique_ptr<ALCdevice, DeviceCloser> device_;
  std::unique_ptr<ALCcontext, ContextDestroyer> context_;
  // Set on loopback devices only.
  void (*render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
  std::unordered_map<std::string, AlBuffer> buffers_;
  std::set<std::string> unreadable_;
  std::vector<Voice> voices_;
  std::unique_ptr<MusicStream> music_;
  EffectId nextId_ = 1;
  std::uint64_t nextStartOrder_ = 0;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine::sdl
