#pragma once

#include <string>
#include <vector>

#include "engine/base/Size.h"

struct KestroOptions;

// `kestro --screenshots DIR`: plays a fixed walk through every screen with a fresh player,
// offscreen, at each window size and content scale, and writes one PNG per screen
// (DIR/WxH@S/NAME.png) and DIR/layout.json with what each screen shows where.
// With `resizeTo`, every screen is also pictured after the window took that size and went back
// (DIR/WxH@S/NAME-resized.png, and its layout at the new size in layout.json, after the first).
struct ScreenshotTourSize {
  engine::Size window;
  float scale = 1.0f;
  engine::Size resizeTo{0, 0};
};

// 800x600, 1024x768 and 1280x800, each at scale 1 and 2.
std::vector<ScreenshotTourSize> allScreenshotTourSizes();
// The names of the screens of the walk, in order.
const std::vector<std::string>& screenshotTourScreens();

// 0 when every picture and the layout file were written.
int runScreenshotTour(const KestroOptions& options, const std::vector<ScreenshotTourSize>& sizes);
int runScreenshotTour(const KestroOptions& options);
