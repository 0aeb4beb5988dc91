#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>

#include "backends/sdl/GlesRenderer.h"
#include "backends/web/WebInput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Size.h"
#include "engine/platform/FrameClock.h"

namespace engine {
class NullAudioEngine;
}

namespace engine::sdl {
class OpenALAudioEngine;
}

namespace engine::web {

// The browser platform: a WebGL 1 context on the page's canvas drawn by the GL ES 2 renderer,
// Web Audio through OpenAL (silence when the browser has none), the page's pointer, touch and
// key events and the device's motion (tilt), and frames on the browser's animation frames. The canvas follows its CSS
// size and the device pixel ratio (at most two pixels per CSS pixel); the layout counts in CSS pixels. A hidden page is
// the application in the background. Installs its services into the director and takes them out again when it goes.
class WebDriver final {
public:
  struct Options {
    const char* canvas = "#canvas";
    // Pixels per CSS pixel asked for on top of the device pixel ratio.
    float scale = 1.0f;
    bool sound = true;
  };

  static std::unique_ptr<WebDriver> create(const Options& options);
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  // Hands the frame loop to the browser; returns at once, frames come on animation frames.
  void start();
  // One frame with the time since the last one measured (also what start() runs).
  void step();
  // Called after every drawn frame (the page's own bookkeeping).
  void setAfterFrame(void (*afterFrame)()) { afterFrame_ = afterFrame; }
  // Called when the page is shown again, after the application heard of it.
  void setAfterForeground(void (*afterForeground)()) { afterForeground_ = afterForeground; }
  // Milliseconds spent in frames so far (events excluded): the page's frame-time figure.
  double getFrameWorkMs() const { return frameWorkMs_; }

  std::uint64_t getFramesDrawn() const { return framesDrawn_; }
  sdl::GlesRenderer& getRenderer() { return *renderer_; }
  WebInput& getInput() { return *input_; }
  bool isSoundDeviceOpen() const { return openal_ != nullptr; }
  bool isInBackground() const { return inBackground_; }
  // The canvas in CSS pixels, the game's view in points and pixels per point.
  Size getCssSize() const { return css_; }
  Size getSizeInPoints() const { return points_; }
  float getContentScaleFactor() const { return contentScale_; }

  // The page was hidden or shown again (also called by the page's own visibility handler).
  void setInBackground(bool background);

private:
  WebDriver() = default;
  void applySizes();
  void installCallbacks();
  double seconds() const;

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);
  static EM_BOOL onDeviceMotion(int type, const EmscriptenDeviceMotionEvent* event, void* self);
  static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* self);
  static EM_BOOL onContextLost(int type, const void* reserved, void* self);
  static EM_BOOL onContextRestored(int type, const void* reserved, void* self);

  const char* canvas_ = "#canvas";
  float requestedScale_ = 1.0f;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<sdl::GlesRenderer> renderer_;
  std::unique_ptr<WebInput> input_;
  std::unique_ptr<sdl::OpenALAudioEngine> openal_;
  std::unique_ptr<NullAudioEngine> silent_;
  AudioEngine* audio_ = nullptr;
  Size css_{1, 1};
  Size points_{1, 1};
  float contentScale_ = 1.0f;
  bool sizesDirty_ = true;
  bool inBackground_ = false;
  bool contextLost_ = false;
  double lastFrame_ = 0;  // ms; 0 after a pause, so no time jump follows it
  // Frame times in whole ticks; the game's clock is their sum.
  FrameClock frameClock_;
  std::uint64_t framesDrawn_ = 0;
  double frameWorkMs_ = 0;
  void (*afterFrame_)() = nullptr;
  void (*afterForeground_)() = nullptr;
};

}  // namespace engine::web
