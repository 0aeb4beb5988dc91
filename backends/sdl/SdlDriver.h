#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/FramePacer.h"
#include "backends/sdl/GlesRenderer.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/FrameClock.h"

namespace engine {
class Application;
class NullAudioEngine;
}  // namespace engine

namespace engine::sdl {

class OpenALAudioEngine;

// The desktop platform: a window with a GL ES 2 renderer, OpenAL sound (or silence when there is
// no sound device), input, and the frame loop at the director's animation interval. Installs its
// services into the director and takes them out again when it goes.
class SdlDriver final {
public:
  struct Options {
    SdlWindow::Options window;
    bool sound = true;
    // Frames are stepped by exactly the animation interval and never wait for the clock
    // (screenshots and tests), and the game's clock moves by the same step, so a race timer shows
    // the frames' time; otherwise dt is measured.
    bool fixedStep = false;
    // Without a display SDL falls back to drawing offscreen; refuse that window (nobody could see
    // or close it) before the sound device is opened.
    bool refuseOffscreen = false;
  };

  static std::unique_ptr<SdlDriver> create(const Options& options);
  ~SdlDriver();
  SdlDriver(const SdlDriver&) = delete;
  SdlDriver& operator=(const SdlDriver&) = delete;

  // Runs frames until the window closes or the director ends, or `maxFrames` frames (0: no limit).
  void run(std::uint64_t maxFrames = 0);
  // One frame: events, the director's frame, sound, then the picture. False once quitting.
  bool step();
  // The next step() keeps its picture; writeScreenshot() writes it as PNG.
  void captureNextFrame() { captureNext_ = true; }
  const std::vector<std::uint8_t>& getCapturedPixels() const { return capturedPixels_; }
  bool writeScreenshot(const std::string& path) const;
  // Puts text on the desktop's clipboard; false, with SDL's reason, where there is none.
  static bool copyToClipboard(const std::string& text, std::string& error);
  // The GL context was re-created (the app came back to the foreground on a device that drops
  // it): GL objects are rebuilt and nodes hear "event_come_to_foreground".
  void notifyContextRecreated();

  // When set, each frame's time is asked of it (given the one the driver would use): a recorded
  // run played back decides its own frame times, and sets the game's clock itself.
  void setFrameTimeSource(std::function<float(float)> source) { frameTimeSource_ = std::move(source); }

  SdlWindow& getWindow() { return *window_; }
  GlesRenderer& getRenderer() { return *renderer_; }
  SdlInput& getInput() { return *input_; }
  AudioEngine& getAudio() { return *audio_; }
  bool isSoundDeviceOpen() const { return openal_ != nullptr; }
  const FramePacer& getPacer() const { return *pacer_; }

private:
  SdlDriver() = default;
  void handleEvent(const SDL_Event& event);
  void applySizes();

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlesRenderer> renderer_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<OpenALAudioEngine> openal_;
  std::unique_ptr<NullAudioEngine> silent_;
  AudioEngine* audio_ = nullptr;
  bool fixedStep_ = false;
  std::function<float(float)> frameTimeSource_;
  std::unique_ptr<ManualClock> fixedClock_;
  // Measured frames: whole ticks, the game's clock their sum.
  FrameClock frameClock_;
  // The swap presents nothing (SDL's offscreen driver), so it does not wait for the GL either.
  bool swapDoesNotWait_ = false;
  bool quit_ = false;
  bool inBackground_ = false;
  std::uint64_t lastCounter_ = 0;
  std::unique_ptr<FramePacer> pacer_;
  bool captureNext_ = false;
  std::vector<std::uint8_t> capturedPixels_;
  int capturedWidth_ = 0, capturedHeight_ = 0;
};

}  // namespace engine::sdl
