/*
 * Places and scales labels and sprites from the director's content scale and window size, which
 * are read again at each call, so a later window change needs another call.
 */
#include "engine/scene/ScreenFit.h"

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

Label* ScreenFit::createBMFLabel(const std::string& text, const std::string& fontName) {
  const bool hd = Director::getInstance().getContentScaleFactor() > 1.1f;
  return Label::createWithBMFont(fontName + (hd ? "-hd.fnt" : ".fnt"), text);
}

void ScreenFit::positionTitleSprite(Sprite* sprite) {
  if (!sprite) return;
  const Size win = Director::getInstance().getWinSize();
  const float width = sprite->getContentSize().width;
  // A picture without size keeps its scale rather than becoming infinitely large.
  const float scale = width > 0 ? 0.6f * win.width / width : sprite->getScaleX();
  sprite->setScale(scale);
  // The half-height term assumes a centre anchor. In a 1000 x 500 window a 300 x 100 sprite gets
  // scale 2 and y = 500 - 100 - 7.5 = 392.5.
  sprite->setPosition(win.width * 0.5f,
                      win.height - sprite->getContentSize().height * 0.5f * scale - 0.015f * win.height);
}

void ScreenFit::scaleSpriteToPercentageOfScreenHeight(Sprite* sprite, float fraction) {
  if (!sprite) return;
  const float height = sprite->getContentSize().height;
  // Negated so that a NaN height is refused along with zero.
  if (!(height > 0)) return;
  sprite->setScale(fraction * Director::getInstance().getWinSize().height / height);
}

}  // namespace engine
