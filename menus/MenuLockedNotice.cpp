/*
 * Listens for touches while it is in the scene and shows a line of text when the owner's reason
 * function returns one for the touched point. onEnter() adds the listener and onExit() removes it.
 * The label is made by the first show() and reused afterwards.
 */
#include "menus/MenuLockedNotice.h"

#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/ScreenFit.h"

namespace {

constexpr float kShownSeconds = 2.5f, kFadeSeconds = 0.5f;

}  // namespace

MenuLockedNotice* MenuLockedNotice::create(Reason reason) {
  auto* notice = new MenuLockedNotice();
  notice->reason = std::move(reason);
  return engine::autoreleaseIfInitialised(notice, notice->init());
}

void MenuLockedNotice::show(const std::string& text) {
  if (!label) {
    label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
    if (!label) return;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(0.5f * win.width / 1024.0f);
    // Below the lowest row of buttons and right of the bank display.
    label->setPosition({win.width * 0.55f, win.height * 0.07f});
    addChild(label.get());
  }
  label->setString(text);
  // A tap during the wait or the fade must cancel the old sequence, or it would fade out the new
  // text too early.
  label->stopAllActions();
  label->setOpacity(255);
  label->setVisible(true);
  label->runAction(
      engine::Sequence::create({engine::DelayTime::create(kShownSeconds), engine::FadeTo::create(kFadeSeconds, 0)}));
}

// The node's own flag is not enough: a hidden parent screen hides it too, and touches must not
// raise a notice then.
bool MenuLockedNotice::isShownOnScreen() const {
  for (const engine::Node* node = this; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

void MenuLockedNotice::onEnter() {
  Node::onEnter();
  if (listener) return;
  listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    // Returning false here and below leaves the touch unclaimed, so the buttons still get it.
    if (!reason || !isShownOnScreen()) return false;
    const std::string why = reason(touch->getLocation());
    if (!why.empty()) show(why);
    return false;
  };
  engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void MenuLockedNotice::onExit() {
  if (listener) engine::Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
  listener = nullptr;
  Node::onExit();
}
