/*
 * Connects an SDL window, the GL renderer, input and sound to the Director and runs the frame
 * loop. create() builds the parts in order of dependence and registers them with the Director; the
 * destructor takes them back. step() handles pending events, waits for the frame's turn, works out
 * the time step, draws the scene and swaps. With a fixed step there is no pacing, and a manual
 * clock advances by the step instead of by measured time. Size changes go through applySizes(),
 * and a background flag pairs the Application's background and foreground calls.
 */
#include "backends/sdl/SdlDriver.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "backends/sdl/OpenALAudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/Image.h"
#include "engine/scene/TextureCache.h"

namespace engine::sdl {

namespace {

// Gives the pacer and waitPrecisely() one common clock in seconds.
double secondsOf(std::uint64_t counter) {
  return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps to just short of the end (the kernel's timers overrun by tens of microseconds, SDL_Delay
// by up to a millisecond), then spins the last fraction, so a frame starts within microseconds of
// its time.
void waitPrecisely(double seconds) {
  if (seconds <= 0) return;
  const double end = secondsOf(SDL_GetPerformanceCounter()) + seconds;
  constexpr double kSpin = 0.0003;
  // A wait of 16.7 ms sleeps for 16.4 ms and spins for the rest; one of 0.3 ms or less only spins.
  // The end time was fixed before the sleep, so an overrun shortens the spin and does not add to
  // the wait.
  if (seconds > kSpin) std::this_thread::sleep_for(std::chrono::duration<double>(seconds - kSpin));
  while (secondsOf(SDL_GetPerformanceCounter()) < end) {
  }
}

}  // namespace

// Returns null when the window or renderer cannot be had; a missing sound device is no failure.
// The window comes first because the renderer needs a current GL context.
std::unique_ptr<SdlDriver> SdlDriver::create(const Options& options) {
  std::unique_ptr<SdlDriver> self(new SdlDriver());
  self->window_ = SdlWindow::open(options.window);
  if (!self->window_) return nullptr;
  if (options.refuseOffscreen && std::string(self->window_->getVideoDriver()) == "offscreen") {
    logError("SDL: no display; the window would be drawn offscreen");
    return nullptr;
  }
  self->renderer_ = std::make_unique<GlesRenderer>();
  if (!self->renderer_->isReady()) {
    logError("GL: the renderer could not be set up");
    return nullptr;
  }
  Director& director = Director::getInstance();
  self->input_ = std::make_unique<SdlInput>(director.getEventDispatcher());
  self->input_->enableGameControllers();
  if (options.sound) self->openal_ = OpenALAudioEngine::openDefaultDevice();
  if (self->openal_) {
    self->audio_ = self->openal_.get();
  } else {
    if (options.sound) logWarning("audio: no sound device; the game runs silent");
    // A silent engine takes the place of the real one, so the Director gets an audio engine either
    // way.
    self->silent_ = std::make_unique<NullAudioEngine>(/*recordsCalls=*/false);
    self->audio_ = self->silent_.get();
  }
  self->fixedStep_ = options.fixedStep;
  if (options.fixedStep) {
    self->fixedClock_ = std::make_unique<ManualClock>();
    director.setClock(self->fixedClock_.get());
  } else {
    director.setClock(&self->frameClock_);
  }
  // Swapping offscreen has no screen to wait for, so the pacer goes by the clock and step() waits
  // for the GL itself.
  self->swapDoesNotWait_ = std::string_view(self->window_->getVideoDriver()) == "offscreen";
  const bool vsync = self->window_->getSwapInterval() != 0 && !self->swapDoesNotWait_;
  self->pacer_ =
      std::make_unique<FramePacer>(director.getAnimationInterval(), vsync, self->window_->getDisplayPeriod());
  // Needs the window, renderer and input made above, and gives the Director its sizes before the
  // animation starts.
  self->applySizes();
  director.setRenderer(self->renderer_.get());
  director.setAudioEngine(self->audio_);
  director.startAnimation();
  director.setCanQuit(true);
  director.setHasKeyboard(true);
  TextureCache::getInstance().setDecodesAhead(true);
  logInfo("SDL: video driver %s, %gx%g points at scale %g, %s", self->window_->getVideoDriver(),
          self->window_->getSizeInPoints().width, self->window_->getSizeInPoints().height,
          self->window_->getContentScaleFactor(),
          !vsync                                   ? "frames paced by the clock"
          : self->window_->getSwapInterval() == -1 ? "adaptive vsync"
                                                   : "vsync");
  return self;
}

// Clears the Director's renderer, audio engine and clock only where they are still this driver's
// own, so one set by someone else in the meantime stays.
SdlDriver::~SdlDriver() {
  TextureCache::getInstance().setDecodesAhead(false);
  Director& director = Director::getInstance();
  director.setCanQuit(false);
  director.setHasKeyboard(false);
  if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
  if (director.getAudioEngine() == audio_) director.setAudioEngine(nullptr);
  if ((fixedClock_ && &director.getClock() == fixedClock_.get()) || &director.getClock() == &frameClock_)
    director.setClock(nullptr);
}

// Passes the window's present sizes to all who depend on them. The order matters: the sizes are
// refreshed before they are read, and setViewSize() resets the viewport, so the Director's resize
// comes after it.
void SdlDriver::applySizes() {
  window_->refreshSizes();
  const Size points = window_->getSizeInPoints();
  Director& director = Director::getInstance();
  director.setContentScaleFactor(window_->getContentScaleFactor());
  director.setScreenDensity(window_->getScreenDensity());
  renderer_->setViewSize(points, window_->getDrawableWidth(), window_->getDrawableHeight());
  director.resizeWindow(points);
  input_->setView(window_->getWindowWidth(), window_->getWindowHeight(), points);
}

void SdlDriver::handleEvent(const SDL_Event& event) {
  Application* app = Application::getInstance();
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      // The flag lets the Application hear of each change once, even if a minimise and a
      // background event both arrive.
      if (!inBackground_ && app) app->applicationDidEnterBackground();
      inBackground_ = true;
      // Ends input still in progress, whose release might not arrive while the app is away.
      input_->cancelAll();
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      if (inBackground_ && app) app->applicationWillEnterForeground();
      inBackground_ = false;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_->getWindowID()) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          applySizes();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input_->cancelAll();
          break;
        // On the desktop a minimised window is the app in the background.
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!inBackground_ && app) app->applicationDidEnterBackground();
          inBackground_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (inBackground_ && app) app->applicationWillEnterForeground();
          inBackground_ = false;
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN:
      // F11 and Alt+Enter switch full screen; the game lays out anew at the size that follows.
      if (!event.key.repeat && (event.key.keysym.sym == SDLK_F11 ||
                                (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
        // Key repeats were excluded above, since holding the key would otherwise switch back and
        // forth.
        window_->setFullscreen(!window_->isFullscreen());
        applySizes();
        return;
      }
      input_->handleEvent(event);
      return;
    default:
      input_->handleEvent(event);
      return;
  }
}

// Runs one turn of the loop and returns false once the Director is ending. While the animation is
// stopped it only handles events and sleeps briefly.
bool SdlDriver::step() {
  Director& director = Director::getInstance();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  input_->pressHeldPads();
  // The isEnding() test keeps the Application from being told to terminate when an ending is
  // already under way.
  if (quit_ && !director.isEnding()) {
    if (Application* app = Application::getInstance()) app->applicationWillTerminate();
    director.end();
  }
  if (director.isEnding()) return false;
  if (!director.isAnimating()) {
    // In the background: no frames, little CPU, and no time jump when frames start again.
    SDL_Delay(50);
    // Zero marks that there is no previous frame, so the next step is one interval and not the
    // time spent away.
    lastCounter_ = 0;
    pacer_->restart();
    return true;
  }

  // At least a millisecond, so an interval of zero cannot reach the pacer or become the time step.
  const double interval = std::max(director.getAnimationInterval(), 0.001);
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  std::uint64_t now = SDL_GetPerformanceCounter();
  if (!fixedStep_) {
    // Wait for this frame's turn, then take the real time since the last frame.
    pacer_->setInterval(interval);
    waitPrecisely(pacer_->waitBeforeFrame(secondsOf(now)));
    // Read again because the wait took time; the step must run from frame start to frame start.
    now = SDL_GetPerformanceCounter();
  }
  float dt = static_cast<float>(interval);
  if (!fixedStep_)
    dt = frameClock_.advance(lastCounter_ != 0 ? static_cast<double>(now - lastCounter_) / frequency : interval);
  lastCounter_ = now;
  // An installed source gets the computed step and has the last word on it; the fixed clock and
  // the scene both see its result.
  if (frameTimeSource_) dt = frameTimeSource_(dt);

  // Advanced before the scene is drawn, so code that asks the clock during the frame sees this
  // frame's time.
  if (fixedClock_) fixedClock_->advance(dt);
  director.drawScene(dt);
  if (openal_) openal_->update();
  if (captureNext_) {
    // Before the swap: afterwards the back buffer's content is undefined in GL ES.
    captureNext_ = false;
    capturedPixels_ = renderer_->readPixels();
    capturedWidth_ = renderer_->getPixelsWide();
    capturedHeight_ = renderer_->getPixelsHigh();
  }
  window_->swap();
  // Otherwise the GL queues frame after frame, with the memory each one holds.
  if (swapDoesNotWait_) renderer_->finishDrawing();
  // Taken after the swap, and after the finish when there is one, so the pacer can see from the
  // spacing whether swaps wait for the screen.
  if (!fixedStep_) pacer_->framePresented(secondsOf(SDL_GetPerformanceCounter()));
  return !director.isEnding();
}

// Zero means no limit: the loop then runs until step() returns false.
void SdlDriver::run(std::uint64_t maxFrames) {
  for (std::uint64_t frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
    if (!step()) break;
  }
}

// `error` is written only on failure and otherwise keeps its old content.
bool SdlDriver::copyToClipboard(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

// Writes the pixels step() captured before a swap, so a frame must have been captured first; with
// none it logs and returns false.
bool SdlDriver::writeScreenshot(const std::string& path) const {
  if (capturedPixels_.empty()) {
    logError("screenshot: no frame was captured for %s", path.c_str());
    return false;
  }
  // Image says what went wrong.
  return Image::writePng(path, capturedPixels_.data(), capturedWidth_, capturedHeight_);
}

// The GL objects are rebuilt before the event goes out, so listeners already find the renderer on
// the new context.
void SdlDriver::notifyContextRecreated() {
  renderer_->recreateGlObjects();
  Director::getInstance().getEventDispatcher().dispatchCustomEvent("event_come_to_foreground");
}

}  // namespace engine::sdl
