/*
 * Builds the shared backdrop for list pages and the labels on it. The panel node keeps its own
 * fixed 480 by 360 coordinates and is scaled as a whole, so children placed in those units fit
 * whatever the window size. The panel goes on parent at order 1, with its picture at order 0
 * inside it.
 */
#include "menus/RecordsPanel.h"

#include <algorithm>

#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "engine/scene/Sprite.h"
#include "menus/SoundMenuItem.h"

namespace records_panel {

engine::Node* add(engine::Node& parent) {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  engine::Node* panel = engine::Node::create();
  panel->setContentSize({kWidth, kHeight});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(win.width * 0.5f, win.height * 0.5f);
  // The smaller ratio wins, so the panel keeps its shape: a 1024 by 768 window gives min(1.92,
  // 1.707), about 1.707.
  panel->setScale(std::min(0.9f * win.width / kWidth, 0.8f * win.height / kHeight));
  parent.addChild(panel, 1);
  const engine::Size size = panel->getContentSize();
  if (engine::Sprite* background = SoundMenuItem::spriteForPicture(hd ? "blankPanel-hd.png" : "blankPanel.png")) {
    const engine::Size picture = background->getContentSize();
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A picture without a size would divide by zero here.
    if (picture.width > 0 && picture.height > 0)
      background->setScale(size.width * 1.04f / picture.width, size.height * 1.04f / picture.height);
    panel->addChild(background, 0);
  }
  return panel;
}

engine::Label* addLabel(engine::Node& parent, const std::string& text, float scale, engine::Vec2 at,
                        engine::Vec2 anchor) {
  engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  if (!label) return nullptr;
  label->setScale(scale);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  parent.addChild(label, 5);
  return label;
}

}  // namespace records_panel
