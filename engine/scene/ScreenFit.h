#pragma once

#include <string>

namespace engine {

class Label;
class Sprite;

// Labels and pictures fitted to the window: the font for the display's density, a title's place,
// a height in parts of the window. Holds no state.
class ScreenFit final {
public:
  ScreenFit() = delete;

  // A bitmap-font label from "<font>.fnt" ("<font>-hd.fnt" above content scale 1.1), left aligned;
  // null (the engine logs why) when the font cannot be used.
  static Label* createBMFLabel(const std::string& text, const std::string& fontName);
  // Uniform scale to 0.6 of the window width, centred, top edge 1.5 % of the window height below the top.
  static void positionTitleSprite(Sprite* sprite);
  // Both scales so the sprite is fraction of the window height tall.
  static void scaleSpriteToPercentageOfScreenHeight(Sprite* sprite, float fraction);
};

}  // namespace engine
