#include "hud/KestroNotice.h"

#include "data/KestroGameUtility.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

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
    label_ = KestroGameUtility::createBMFLabel(text, "whiteFont");
    if (label_) {
      label_->setAnchorPoint({0.5f, 0.5f});
      label_->setColor({255, 220, 60});
      addChild(label_);
    }
  }
  const engine::Size win = engine::Director::getInstance().getWinSize();
  setPosition(win.width * 0.5f, win.height * 0.9f);
  showing_ = true;
  setVisible(true);
  unschedule("hideNotice");
  scheduleOnce(
      [this](float) {
        showing_ = false;
        setVisible(false);
      },
      kShownSeconds + kFadeSeconds, "hideNotice");
  if (!label_) return;
  label_->setString(text);
  label_->setScale(0.45f);
  label_->setOpacity(255);
  label_->stopAllActions();
  label_->runAction(
      engine::Sequence::create(engine::DelayTime::create(kShownSeconds), engine::FadeOut::create(kFadeSeconds)));
}
