/*
 * Runs the game inside a web page, joining the browser's canvas, events and animation frames to
 * the engine's shared director. Creation builds the GL context, renderer, input and audio in that
 * order, sizes them, hands them to the director and lastly registers the event callbacks. The
 * callbacks get the driver back through a raw pointer and either pass input on or set a flag. The
 * frame step reads those flags, so a resize or a lost context takes effect there. Destruction
 * stops the loop and the events before it frees anything they use.
 */
#include "backends/web/WebDriver.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/OpenALAudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"

namespace engine::web {

namespace {

// Longest frame time handed on: a tab the browser throttled must not make the game jump.
constexpr double kLongestFrameMs = 250.0;
// Upper bound for the device pixel ratio when the drawing buffer is sized: a screen reporting 3 is
// drawn at 2.
constexpr double kLargestPixelRatio = 2.0;

// Gets the driver back from the untyped pointer given at registration; this holds because the
// callbacks and the main loop are registered with `this`.
WebDriver* self(void* user) { return static_cast<WebDriver*>(user); }

}  // namespace

// Returns null when the context or the renderer fails. The half-built driver is then destroyed on
// the way out, so the destructor must cope with members that were never set.
std::unique_ptr<WebDriver> WebDriver::create(const Options& options) {
  std::unique_ptr<WebDriver> driver(new WebDriver());
  driver->canvas_ = options.canvas;
  // Layout sizes are divided by this scale, so zero, negative, infinite and NaN values fall back
  // to 1.
  driver->requestedScale_ = std::isfinite(options.scale) && options.scale > 0 ? options.scale : 1.0f;

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;  // WebGL 1 is GL ES 2
  attributes.minorVersion = 0;
  // Without an alpha channel the canvas is opaque, so alpha values left in the frame do not let
  // the page show through.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_TRUE;
  driver->context_ = emscripten_webgl_create_context(driver->canvas_, &attributes);
  // Valid handles are positive; zero or a negative error code means there is no context.
  if (driver->context_ <= 0) {
    logError("WebGL: no context on %s (error %d); the browser needs WebGL", driver->canvas_,
             static_cast<int>(driver->context_));
    return nullptr;
  }
  // The renderer issues its GL calls on the current context, so this has to come before it is
  // constructed.
  emscripten_webgl_make_context_current(driver->context_);
  driver->renderer_ = std::make_unique<sdl::GlesRenderer>();
  if (!driver->renderer_->isReady()) {
    logError("WebGL: the renderer could not be set up");
    return nullptr;
  }
  Director& director = Director::getInstance();
  driver->input_ = std::make_unique<WebInput>(director.getEventDispatcher());
  if (options.sound) driver->openal_ = sdl::OpenALAudioEngine::openDefaultDevice();
  if (driver->openal_) {
    // audio_ owns nothing: it points at whichever of the two engines was made, so the director
    // gets a working engine either way.
    driver->audio_ = driver->openal_.get();
  } else {
    if (options.sound) logWarning("audio: the browser gave no sound device; the game runs silent");
    driver->silent_ = std::make_unique<NullAudioEngine>(/*recordsCalls=*/false);
    driver->audio_ = driver->silent_.get();
  }
  // Needs both the renderer and the input, because it passes the new sizes to each of them.
  driver->applySizes();
  director.setRenderer(driver->renderer_.get());
  director.setAudioEngine(driver->audio_);
  director.startAnimation();
  director.setHasKeyboard(true);
  // Comes last because the callbacks use the input and the renderer without checking them for
  // null.
  driver->installCallbacks();
  logInfo("web: %gx%g points at scale %g on a %gx%g CSS pixel canvas", driver->points_.width, driver->points_.height,
          driver->contentScale_, driver->css_.width, driver->css_.height);
  return driver;
}

// Each service is taken out of the director only if it is still this driver's own, so a
// replacement installed by someone else stays. The clock needs this too, as it is a member that
// dies with the driver.
WebDriver::~WebDriver() {
  emscripten_cancel_main_loop();
  emscripten_html5_remove_all_event_listeners();
  Director& director = Director::getInstance();
  if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
  if (director.getAudioEngine() == audio_) director.setAudioEngine(nullptr);
  if (&director.getClock() == &frameClock_) director.setClock(nullptr);
  // The renderer goes while its context still exists, since its GL objects belong to that context;
  // member destruction would come too late.
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// The browser's clock counts milliseconds; input timestamps are passed on in seconds.
double WebDriver::seconds() const { return emscripten_get_now() / 1000.0; }

// Measures the canvas and passes the result on to the renderer, the input and the director. With a
// 390x844 canvas, ratio 3 and scale 1, the ratio is cut to 2, the buffer becomes 780x1688 pixels,
// the view 844x390 points and the content scale 2.
void WebDriver::applySizes() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(canvas_, &cssW, &cssH);
  // A canvas that is hidden or not yet laid out can measure zero; the floor of 1 keeps later
  // divisions by this size valid.
  css_ = {static_cast<float>(std::max(cssW, 1.0)), static_cast<float>(std::max(cssH, 1.0))};
  // A canvas past two pixels per CSS pixel costs more than it shows (9x the pixels at 3).
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kLargestPixelRatio);
  const int pixelsW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int pixelsH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  emscripten_set_canvas_element_size(canvas_, pixelsW, pixelsH);
  // The layout counts in CSS pixels over the asked-for scale; the density only picks the
  // pictures: HD ones (two pixels per point) on a sharp screen, and they keep their size.
  // The game is landscape: a phone held upright (the page covers it with a note to turn it) is
  // laid out as the landscape screen it turns into, so turning it lays nothing out again.
  const Size landscape{std::max(css_.width, css_.height), std::min(css_.width, css_.height)};
  points_ = {landscape.width / requestedScale_, landscape.height / requestedScale_};
  // Density has just two steps: a ratio of 1.25 already gets 2, while 1.0 gets 1.
  const float density = ratio > 1.1 ? 2.0f : 1.0f;
  contentScale_ = requestedScale_ * density;
  Director& director = Director::getInstance();
  director.setContentScaleFactor(contentScale_);
  director.setScreenDensity(density);
  renderer_->setViewSize(points_, pixelsW, pixelsH);
  input_->setView(css_, points_);
  // Cleared before the director reacts, so a request for new sizes made during that reaction is
  // kept for the next frame.
  sizesDirty_ = false;
  director.resizeWindow(points_);
}

// Pointer events are taken from the canvas, but keys from the window, so they arrive without the
// canvas having focus. The browser keeps `this` as a raw pointer, so the driver must not move or
// die while these are registered.
void WebDriver::installCallbacks() {
  emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, &WebDriver::onMouse);
  emscripten_set_mousemove_callback(canvas_, this, EM_TRUE, &WebDriver::onMouse);
  emscripten_set_mouseup_callback(canvas_, this, EM_TRUE, &WebDriver::onMouse);
  emscripten_set_mouseleave_callback(canvas_, this, EM_TRUE, &WebDriver::onMouse);
  emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, &WebDriver::onTouch);
  emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, &WebDriver::onTouch);
  emscripten_set_touchend_callback(canvas_, this, EM_TRUE, &WebDriver::onTouch);
  emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, &WebDriver::onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebDriver::onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebDriver::onKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebDriver::onBlur);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebDriver::onVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebDriver::onResize);
  emscripten_set_devicemotion_callback(this, EM_TRUE, &WebDriver::onDeviceMotion);
  emscripten_set_webglcontextlost_callback(canvas_, this, EM_TRUE, &WebDriver::onContextLost);
  emscripten_set_webglcontextrestored_callback(canvas_, this, EM_TRUE, &WebDriver::onContextRestored);
}

EM_BOOL WebDriver::onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  // Other buttons are left to the browser, such as the right one for its menu. Plain moves report
  // button 0 and so pass.
  if (event->button != 0) return EM_FALSE;
  WebInput& input = self(user)->getInput();
  const auto x = static_cast<float>(event->targetX), y = static_cast<float>(event->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      input.mouseDown(x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      input.mouseMove(x, y);
      break;
    // Leaving the canvas with the button held lets go: the page would not see the release.
    default:
      input.mouseUp(x, y);
      break;
  }
  return EM_TRUE;
}

EM_BOOL WebDriver::onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  WebInput& input = self(user)->getInput();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& point = event->touches[i];
    // The list also holds fingers that are down but did not cause this event; without the check,
    // one finger lifting would lift them all.
    if (!point.isChanged) continue;
    const auto x = static_cast<float>(point.targetX), y = static_cast<float>(point.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        input.fingerDown(point.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        input.fingerMove(point.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        input.fingerUp(point.identifier, x, y, false);
        break;
      default:
        input.fingerUp(point.identifier, x, y, true);
        break;
    }
  }
  // Handled here: the browser then sends no mouse events of its own for these fingers.
  return EM_TRUE;
}

EM_BOOL WebDriver::onKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
  WebDriver* driver = self(user);
  // The result tells the browser whether the key was used, so keys the game does not take keep
  // their normal effect in the page.
  return driver->getInput().key(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat, driver->seconds())
             ? EM_TRUE
             : EM_FALSE;
}

EM_BOOL WebDriver::onDeviceMotion(int, const EmscriptenDeviceMotionEvent* event, void* user) {
  if (!(event->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
    return EM_FALSE;
  WebDriver* driver = self(user);
  // Older browsers have only window.orientation, which may be negative. The angle ends up in a
  // sine and cosine, so -90 and 270 give the same tilt.
  const int angle = EM_ASM_INT({ return screen.orientation ? screen.orientation.angle : (window.orientation || 0); });
  driver->getInput().deviceMotion(event->accelerationIncludingGravityX, event->accelerationIncludingGravityY, angle,
                                  driver->seconds());
  return EM_FALSE;
}

EM_BOOL WebDriver::onBlur(int, const EmscriptenFocusEvent*, void* user) {
  WebDriver* driver = self(user);
  // Once focus is gone the key releases go elsewhere, and a held key would stay pressed.
  driver->getInput().cancelAll(driver->seconds());
  return EM_FALSE;
}

EM_BOOL WebDriver::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  self(user)->setInBackground(event->hidden != 0);
  return EM_FALSE;
}

EM_BOOL WebDriver::onResize(int, const EmscriptenUiEvent*, void* user) {
  // Only marks the change: a burst of resize events costs one resizing, done just before a draw
  // because setting a canvas's size also clears it.
  self(user)->sizesDirty_ = true;
  return EM_FALSE;
}

EM_BOOL WebDriver::onContextLost(int, const void*, void* user) {
  logWarning("WebGL: the context was lost; drawing stops until the browser restores it");
  self(user)->contextLost_ = true;
  return EM_TRUE;  // tells the browser the page will restore it
}

// A restored context keeps its handle but has lost its objects, so they are rebuilt before drawing
// resumes and before listeners hear of it and perhaps use the renderer.
EM_BOOL WebDriver::onContextRestored(int, const void*, void* user) {
  WebDriver* driver = self(user);
  emscripten_webgl_make_context_current(driver->context_);
  driver->renderer_->recreateGlObjects();
  driver->contextLost_ = false;
  driver->sizesDirty_ = true;
  Director::getInstance().getEventDispatcher().dispatchCustomEvent("event_come_to_foreground");
  return EM_TRUE;
}

void WebDriver::setInBackground(bool background) {
  // The visibility event and the page's own handler may report the same change; the application
  // hears of it once.
  if (background == inBackground_) return;
  inBackground_ = background;
  Application* app = Application::getInstance();
  if (background) {
    input_->cancelAll(seconds());
    if (app) app->applicationDidEnterBackground();
  } else {
    // Makes the next frame count as a first one, so the time spent hidden is not played.
    lastFrame_ = 0;
    if (app) app->applicationWillEnterForeground();
    if (afterForeground_) afterForeground_();
  }
}

void WebDriver::step() {
  Director& director = Director::getInstance();
  if (director.isEnding()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = emscripten_get_now();
  if (!director.isAnimating() || inBackground_ || contextLost_) {
    // Frames skipped here must not add up to one long step later, so timing starts afresh when
    // drawing resumes.
    lastFrame_ = 0;
    return;
  }
  if (sizesDirty_) applySizes();
  const double interval = std::max(director.getAnimationInterval(), 0.001);
  // The first frame after a pause has no predecessor and takes the nominal interval, about 16.7 ms
  // at 1/60 s. Later ones take the measured gap, so 900 ms becomes 250.
  const double dtMs = lastFrame_ == 0 ? interval * 1000.0 : std::min(now - lastFrame_, kLongestFrameMs);
  lastFrame_ = now;
  input_->pressHeldPads();
  // Installs the driver's clock on the first drawn frame and puts it back if another has replaced
  // it since.
  if (&director.getClock() != &frameClock_) director.setClock(&frameClock_);
  director.drawScene(frameClock_.advance(dtMs / 1000.0));
  if (openal_) openal_->update();
  ++framesDrawn_;
  // Includes any resizing and the audio update but not the after-frame hook, which therefore sees
  // totals that already contain this frame.
  frameWorkMs_ += emscripten_get_now() - now;
  if (afterFrame_) afterFrame_();
}

// The last argument makes the call return to its caller instead of unwinding the stack. The loop
// holds a raw pointer to the driver, which the destructor's cancel releases.
void WebDriver::start() {
  // 0 frames per second: the browser's animation frames set the pace.
  emscripten_set_main_loop_arg([](void* user) { self(user)->step(); }, this, 0, EM_FALSE);
}

}  // namespace engine::web
