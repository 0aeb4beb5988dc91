/*
 * Brings up SDL video, a window and its GL context in that order, and keeps the window's size in
 * three units: screen coordinates, drawable pixels and points. open creates everything and fixes
 * the scale; later size changes, those from setFullscreen included, show in the getters only after
 * refreshSizes is called.
 */
#include "backends/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::sdl {

// Each early return destroys the half-built object, and the destructor frees just what had been
// set up by then.
std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options) {
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logError("SDL: no video: %s", SDL_GetError());
    return nullptr;
  }
  self->videoInitialised_ = true;
  // SDL uses these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // A zero, negative or non-finite scale becomes 1, since refreshSizes later divides by it.
  const float scale = std::isfinite(options.scale) && options.scale > 0 ? options.scale : 1.0f;
  self->requestedScale_ = scale;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const int w = std::max(1, static_cast<int>(std::lround(options.points.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(options.points.height * scale)));
  self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!self->window_) {
    logError("SDL: cannot create a %dx%d window: %s", w, h, SDL_GetError());
    return nullptr;
  }
  self->context_ = SDL_GL_CreateContext(self->window_);
  if (!self->context_) {
    logError("SDL: no OpenGL ES 2 context: %s", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(self->window_, self->context_);
  // The display's vsync, adaptive where offered (a late frame is shown at once rather than a
  // whole refresh later); without either the driver paces the frames itself.
  if (SDL_GL_SetSwapInterval(-1) == 0) {
    self->swapInterval_ = -1;
  } else if (SDL_GL_SetSwapInterval(1) == 0) {
    self->swapInterval_ = 1;
  } else {
    SDL_GL_SetSwapInterval(0);
    self->swapInterval_ = 0;
  }
  // Set before the first refreshSizes, which leaves the points as asked for and takes the scales
  // from the real drawable.
  self->points_ = options.points;
  self->refreshSizes();
  return self;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// For a scale of 2 and a 2048x1536 window with a 4096x3072 drawable, the first call gives density
// 2 and content scale 4; a resize to 1600x1200 then gives 800x600 points at the same scales.
void SdlWindow::refreshSizes() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  windowW_ = std::max(windowW_, 1);
  windowH_ = std::max(windowH_, 1);
  // Screen coordinates x HiDPI factor = drawable pixels; points = pixels / requested scale / HiDPI.
  // The pictures were chosen for the scale at the start, so it stays; the points follow the window.
  if (sized_)
    points_ = {static_cast<float>(windowW_) / requestedScale_, static_cast<float>(windowH_) / requestedScale_};
  const float hiDpi = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  if (!sized_) {
    contentScale_ = requestedScale_ * hiDpi;
    density_ = hiDpi > 0 ? hiDpi : 1.0f;
  }
  sized_ = true;
}

void SdlWindow::setFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    logWarning("SDL: cannot switch %s full screen: %s", fullscreen ? "to" : "from", SDL_GetError());
}

double SdlWindow::getDisplayPeriod() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL gives a refresh rate of 0 when it is unknown, which cannot be turned into a period.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 1.0 / 60;
  return 1.0 / mode.refresh_rate;
}

// The desktop flag contains SDL's plain full-screen bit, so either kind of full screen answers
// true.
bool SdlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace engine::sdl
