/*
 * Shows one line of text on a dark band near the top of the window and hides it again after a few
 * seconds. The label and the band are made on the first show and then reused; a later call
 * restarts the hide timer and both fades. The text is stored and logged even when no label can be
 * made.
 */
#include "hud/KestroNotice.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

KestroNotice* KestroNotice::create() {
  auto* notice = new KestroNotice();
  return engine::autoreleaseIfInitialised(notice, notice->init());
}

bool KestroNotice::init() {
  if (!Node::init()) return false;
  setVisible(false);
  return true;
}

void KestroNotice::show(const std::string& text) {
  text_ = text;
  // Logged too, so a run without a screen still tells.
  engine::logWarning("notice: %s", text.c_str());
  if (!label_) {
    // A dark band behind the text keeps it readable over any picture.
    auto* white = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4);
    backing_ = white ? engine::Sprite::createWithTexture(white) : nullptr;
    if (backing_) {
      backing_->setColor({0, 0, 0});
      backing_->setAnchorPoint({0.5f, 0.5f});
      addChild(backing_, 0);
    }
    label_ = engine::ScreenFit::createBMFLabel(text, "whiteFont");
    if (label_) {
      label_->setAnchorPoint({0.5f, 0.5f});
      label_->setColor({255, 220, 60});
      addChild(label_, 1);
    }
  }
  const engine::Size win = engine::Director::getInstance().getWinSize();
  setPosition(win.width * 0.5f, win.height * 0.9f);
  showing_ = true;
  setVisible(true);
  // Without this, the hide timer of an earlier notice would cut the new one short.
  unschedule("hideNotice");
  scheduleOnce(
      [this](float) {
        showing_ = false;
        setVisible(false);
      },
      kShownSeconds + kFadeSeconds, "hideNotice");
  if (!label_) return;
  label_->setString(text);
  // A long line is made smaller rather than cut at the window's edges.
  const float wide = label_->getContentSize().width;
  label_->setScale(wide > 0 ? std::min(0.45f, 0.94f * win.width / wide) : 0.45f);
  label_->setOpacity(255);
  label_->stopAllActions();
  label_->runAction(
      engine::Sequence::create(engine::DelayTime::create(kShownSeconds), engine::FadeOut::create(kFadeSeconds)));
  if (backing_) {
    const engine::Size size = label_->getContentSize();
    const float scale = label_->getScale();
    // The texture is 4 wide: text 400 wide at 0.45 gives (180 + 40) / 4 = 55, a band 20 wider on
    // each side.
    backing_->setScaleX((size.width * scale + 40.0f) / 4.0f);
    backing_->setScaleY((size.height * scale + 16.0f) / 4.0f);
    backing_->setOpacity(170);
    backing_->stopAllActions();
    backing_->runAction(
        engine::Sequence::create(engine::DelayTime::create(kShownSeconds), engine::FadeOut::create(kFadeSeconds)));
  }
}
