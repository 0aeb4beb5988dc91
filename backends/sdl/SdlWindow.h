#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/base/Size.h"

namespace engine::sdl {

// The SDL video subsystem, one window and its OpenGL ES 2 context, torn down in reverse.
class SdlWindow final {
public:
  struct Options {
    std::string title = "Kestro";
    Size points{1024, 768};
    // Pixels per point asked for; the drawable's real size decides in the end (HiDPI gives 2).
    float scale = 1.0f;
    bool hidden = false;
    bool resizable = true;
  };

  // Null (with a log line) when there is no video device or no GL ES 2.
  static std::unique_ptr<SdlWindow> open(const Options& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* getWindow() const { return window_; }
  Uint32 getWindowID() const { return SDL_GetWindowID(window_); }
  // The window in points, and pixels per point (drawable width / points width).
  Size getSizeInPoints() const { return points_; }
  float getContentScaleFactor() const { return contentScale_; }
  // The HiDPI part of the content scale (drawable pixels per screen coordinate).
  float getScreenDensity() const { return density_; }
  int getDrawableWidth() const { return drawableW_; }
  int getDrawableHeight() const { return drawableH_; }
  // The window in SDL's screen coordinates (where mouse positions are).
  int getWindowWidth() const { return windowW_; }
  int getWindowHeight() const { return windowH_; }
  // Re-reads the sizes after a resize or a switch to or from full screen. The window is laid out
  // anew at its new size in points (screen coordinates over the asked-for scale), filled edge to
  // edge; the scale the pictures were chosen for stays.
  void refreshSizes();
  void setFullscreen(bool fullscreen);
  bool isFullscreen() const;
  void swap() { SDL_GL_SwapWindow(window_); }
  // -1 adaptive vsync, 1 vsync, 0 none (the swap does not wait for the display).
  int getSwapInterval() const { return swapInterval_; }
  // Seconds per refresh of the display the window is on (1/60 when the display does not say).
  double getDisplayPeriod() const;
  const char* getVideoDriver() const { return SDL_GetCurrentVideoDriver(); }

private:
  SdlWindow() = default;
  bool videoInitialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  Size points_;
  float requestedScale_ = 1.0f;
  float contentScale_ = 1.0f;
  float density_ = 1.0f;
  int drawableW_ = 0, drawableH_ = 0;
  int windowW_ = 0, windowH_ = 0;
  bool sized_ = false;
  int swapInterval_ = 0;
};

}  // namespace engine::sdl
