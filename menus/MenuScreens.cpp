/*
 * Builds the screens' white-font labels, works out the scale of a button column and carries out
 * the presses that leave a race.
 */
#include "menus/MenuScreens.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "interfaces/GameManagerDelegate.h"

namespace menuscreens {

engine::Label* buttonLabel(const std::string& text, engine::Color3B colour, float scale, engine::Vec2 at) {
  engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  if (!label) return nullptr;
  label->setColor(colour);
  label->setScale(scale);
  label->setAlignment(engine::Label::Alignment::Center);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(at);
  return label;
}

float columnButtonScale(const engine::Dictionary* registry, const char* screen) {
  const float configureHeight = SoundMenuItem::getScaledButtonSize("configure", registry).height;
  // A window 640 tall and a button 160 tall give 640 / (8 * 160) = 0.5, so the button ends up 80
  // tall. The test above also keeps a zero height out of the division.
  if (configureHeight > 0) return engine::Director::getInstance().getWinSize().height / (8.0f * configureHeight);
  engine::logWarning("%s: the configure button has no picture; buttons keep their own size", screen);
  return 1.0f;
}

bool leaveRaceThroughButton(const std::string& name, GameManagerDelegate& delegate, bool& pressesAccepted) {
  if (name == "garage") {
    // The flag belongs to the calling screen. It is cleared before the load starts, so that screen
    // can refuse a press that arrives meanwhile.
    pressesAccepted = false;
    delegate.loadNewWorld("garage");
  } else if (name == "menu") {
    pressesAccepted = false;
    delegate.loadNewWorld("menu");
  } else if (name == "redo") {
    pressesAccepted = false;
    delegate.showOptionsNode(false);
    delegate.loadNewWorld(delegate.getCurrentWorldName());
  } else {
    return false;
  }
  return true;
}

}  // namespace menuscreens
