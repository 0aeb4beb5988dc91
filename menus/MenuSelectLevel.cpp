/*
 * Shows the level buttons of one location and turns a press into the loading of the matching
 * world. Showing builds the buttons if they are not there yet, enables them by the player's
 * progress, and then adds race numbers, bonus texts and star badges. The enabling has to come
 * before the texts and badges, because those steps ask whether a button is enabled. Presses and
 * the locked notice count only while the active flag is set. Button names run from "1" to "10"
 * while level numbers start at 0, so the code shifts by one between them.
 */
#include "menus/MenuSelectLevel.h"

#include <algorithm>
#include <string>

#include "data/TextUtility.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/MenuLockedNotice.h"
#include "menus/MenuScreens.h"
#include "menus/SoundMenuItem.h"
#include "menus/ThreeStarBadge.h"

namespace {

// One tag for each kind of decoration, so replacing one on a button leaves its other decorations
// alone.
constexpr int kNumberTag = 4201, kBankBonusTag = 4202, kUnlimitedTag = 4203, kBadgeTag = 4204;
// Counted as button names are, from 1: buttons 8, 9 and 10 are levels 7, 8 and 9.
constexpr int kFirstCashBonusButton = 8;
// Level buttons stand in two rows of five, each under a fifth of the window height tall so their labels keep apart.
constexpr float kButtonHeightFraction = 0.18f;
constexpr float kCashBonusTitleRise = 0.05f;  // of the button's height

std::string buttonName(int button) { return std::to_string(button); }

// Takes away the child that holds the tag before adding the new one, so decorating a button again
// does not stack labels. A null child only removes the old one.
void replaceChild(engine::Node* parent, engine::Node* child, int z, int tag) {
  if (engine::Node* old = parent->getChildByTag(tag)) old->removeFromParent();
  if (child) parent->addChild(child, z, tag);
}

}  // namespace

MenuSelectLevel* MenuSelectLevel::create() {
  auto* menu = new MenuSelectLevel();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

bool MenuSelectLevel::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  // A race opens with the one before it; the bank bonus tracks open together after the seventh.
  notice = MenuLockedNotice::create([this](engine::Vec2 touch) -> std::string {
    // The empty string is the answer whenever no locked button lies under the touch.
    if (!active || !delegate) return {};
    const int location = delegate->getTerrainNumber();
    for (int n = 1; n <= kLevelButtons; ++n) {
      SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(buttonName(n), buttons.get());
      if (!button || !button->isVisible() || button->isEnabled() || !button->containsWorldPoint(touch)) continue;
      const int level = n - 1;
      // Races are numbered on through the locations, seven to each. In location 1, button 3 is
      // level 2 and the text names race 2 + 7 = 9, the one before its own race 10; the bonus
      // buttons there name race 14.
      if (level >= 7)
        return TextUtility::stringWithFormat("Finish race %d to open the bank bonus tracks.", 7 + 7 * location);
      return TextUtility::stringWithFormat("Finish race %d to open this race.", level + 7 * location);
    }
    return {};
  });
  if (notice) addChild(notice.get(), kNoticeZ);
  return true;
}

engine::Vec2 MenuSelectLevel::restingPosition(int button) {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // A number outside the range gets the place of the nearest button: 0 counts as 1 and 12 as 10.
  // Button 7 has index 6, so column 1 and row 1, and rests at 0.32 of the width and 0.29 of the
  // height.
  const int index = std::clamp(button, 1, kLevelButtons) - 1;
  const int column = index % 5, row = index / 5;
  return {win.width * (0.14f + 0.18f * static_cast<float>(column)), win.height * (row == 0 ? 0.56f : 0.29f)};
}

void MenuSelectLevel::createButtons() {
  auto callback = [this](SoundMenuItem* button) { allButtonsCallback(button); };
  const int location = delegate ? delegate->getTerrainNumber() : 0;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  for (int n = 1; n <= kLevelButtons; ++n) {
    // A node can have only one parent, so each button needs sprites of its own. The padlock hangs
    // on the disabled picture instead of the button, so enabling a level needs no separate step to
    // remove it.
    engine::Sprite* disabled = SoundMenuItem::spriteForPicture("buttonSquare.png");
    if (disabled) {
      if (engine::Sprite* padlock = SoundMenuItem::spriteForPicture("lockedOnly.png")) {
        padlock->setScale(0.3f);
        padlock->setPosition(disabled->getContentSize().width * 0.5f, disabled->getContentSize().height * 0.27f);
        disabled->addChild(padlock);
      }
    }
    engine::Node* normal = SoundMenuItem::spriteForPicture("buttonSquare.png");
    // An empty sprite takes the place of a missing picture, so the button still has a normal node.
    if (!normal) normal = engine::Sprite::create();
    const std::string name = buttonName(n);
    SoundMenuItem* button =
        SoundMenuItem::addButton(name, normal, SoundMenuItem::spriteForPicture("buttonSquareSelected.png"), disabled,
                                 this, 10000, callback, buttons.get(), menuscreens::buttonClick(context));
    if (!button) continue;
    button->setFontSize(14);
    button->setFontColor({0, 0, 0});
    // A cash-bonus level's two-line name goes between "Bank Bonus" and "Unlimited Wins", not under them.
    if (n >= kFirstCashBonusButton) button->setTextOffsetY(button->getContentSize().height * kCashBonusTitleRise);
    std::string title = delegate ? delegate->getTrackName(location, n - 1) : std::string();
    button->setButtonTitle(title);
    SoundMenuItem::scaleButtonToPercentageOfScreenHeight(name, kButtonHeightFraction, buttons.get());
    // They rise from below the window, the first one slowest.
    const engine::Vec2 rest = restingPosition(n);
    button->setPosition(rest.x, -win.height * 0.3f);
    // Button 1 takes 0.5 seconds and button 10 takes 0.05. The time would reach zero at an
    // eleventh button, so adding buttons means changing this step.
    button->runAction(engine::MoveTo::create(0.5f - 0.05f * static_cast<float>(n - 1), rest));
  }
  SoundMenuItem::addBackButton("back", this, callback, buttons.get(), menuscreens::buttonClick(context));
}

void MenuSelectLevel::showSelectLevelButtons(bool show) {
  if (!show) {
    // The buttons leave the registry as well as the screen, which is how the next showing knows to
    // build them afresh.
    for (int n = 1; n <= kLevelButtons; ++n) SoundMenuItem::removeButtonAndDestroy(buttonName(n), this, buttons.get());
    SoundMenuItem::removeButtonAndDestroy("back", this, buttons.get());
    active = false;
    return;
  }
  // Buttons that are still registered are kept and do not rise again; only their state and
  // decorations are brought up to date below.
  if (!SoundMenuItem::getNode("1", buttons.get())) createButtons();
  enableLevels();
  addLevelNumberToTopOfButtons();
  addCashBonusTrackButtonDetails();
  // Levels above 6 are the bank bonus tracks, which carry no stars.
  addBadgesToLevelSelectButtonsUpToLevelNumber(std::min(highestLevel, 6));
  active = true;
}

void MenuSelectLevel::enableLevels() {
  const int location = delegate ? delegate->getTerrainNumber() : 0;
  // The larger of the two progress values counts. Without a delegate it is 0, which leaves only
  // the first button open.
  highestLevel = delegate ? std::max(delegate->getHighestLevelNumberForLocationNumber(location),
                                     delegate->getGlobalHighestLevelNumberForLocationNumber(location))
                          : 0;
  const int count = delegate ? delegate->getLevelCountForTerrainNumber(location) : kLevelButtons;
  // With highestLevel 3 and a count of 10, buttons 1 to 4 are enabled and 5 to 10 are locked. A
  // level number at or past the location's count is not locked.
  for (int level = 0; level < kLevelButtons; ++level)
    SoundMenuItem::setButtonEnabled(buttonName(level + 1), level <= highestLevel || level >= count, buttons.get());
}

void MenuSelectLevel::addLevelNumberToTopOfButtons() {
  const int location = delegate ? delegate->getTerrainNumber() : 0;
  // Button 3 of location 2 shows 3 + 14 = 17. The bonus buttons are left out because they have no
  // race number.
  for (int n = 1; n < kFirstCashBonusButton; ++n) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(buttonName(n), buttons.get());
    if (!button) continue;
    // This is the button's unscaled size. Children are placed in the button's own coordinates, so
    // the fractions hold whatever its scale.
    const engine::Size size = button->getContentSize();
    replaceChild(button,
                 menuscreens::buttonLabel(std::to_string(n + 7 * location), {10, 51, 92}, 0.6f,
                                          {size.width * 0.5f, size.height * 0.85f}),
                 20, kNumberTag);
  }
}

// A locked button is given null in place of the "Unlimited Wins" label, which also clears one left
// by an earlier showing.
void MenuSelectLevel::addCashBonusTrackButtonDetails() {
  for (int n = kFirstCashBonusButton; n <= kLevelButtons; ++n) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(buttonName(n), buttons.get());
    if (!button) continue;
    const engine::Size size = button->getContentSize();
    replaceChild(button,
                 menuscreens::buttonLabel("Bank Bonus", {255, 0, 0}, 0.35f, {size.width * 0.5f, size.height * 0.83f}),
                 20, kBankBonusTag);
    // One line at the foot, so the three texts keep a line's gap between them.
    replaceChild(button,
                 button->isEnabled() ? menuscreens::buttonLabel("Unlimited Wins", {100, 100, 100}, 0.36f,
                                                                {size.width * 0.5f, size.height * 0.22f})
                                     : nullptr,
                 20, kUnlimitedTag);
  }
}

void MenuSelectLevel::addBadgesToLevelSelectButtonsUpToLevelNumber(int level) {
  const int location = delegate ? delegate->getTerrainNumber() : 0;
  // The limit is applied here too because the method is public. A negative level adds no badges.
  for (int i = 0; i <= std::min(level, 6); ++i) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(buttonName(i + 1), buttons.get());
    if (!button || !button->isEnabled()) continue;
    ThreeStarBadge* badge = ThreeStarBadge::createWithSpriteFrameName("starBadge.png");
    if (badge) {
      // Stars are looked up under the same "location_level" name that a press loads: the third
      // button of location 1 is "1_2".
      const std::string world = TextUtility::stringWithFormat("%d_%d", location, i);
      badge->setEarnedStarCount(delegate ? delegate->getStarCountForWorldNamed(world) : 0);
      badge->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.25f);
    }
    replaceChild(button, badge, 20, kBadgeTag);
  }
}

void MenuSelectLevel::destroyMenu() {
  // The request goes through the delegate, so nothing is taken down when there is none.
  if (delegate) delegate->showSelectLevelButtons(false);
}

void MenuSelectLevel::allButtonsCallback(SoundMenuItem* button) {
  if (!active || !button || !delegate) return;
  // The delegate calls below may let go of this screen, so the reference keeps it alive until the
  // method returns.
  engine::RefPtr<MenuSelectLevel> keep(this);
  // A copy of the name, since the "back" branch destroys the button it came from.
  const std::string name = button->getButtonName();
  if (name == "back") {
    SoundMenuItem::removeButtonAndDestroy("back", this, buttons.get());
    active = false;
    delegate->showSelectLocationButtons(true);
    delegate->showSelectLevelButtons(false);
    return;
  }
  // Text that is not a number gives 0, which the range check turns away.
  const int number = std::atoi(name.c_str());
  if (number < 1 || number > kLevelButtons) return;
  // Cleared before the delegate is called, so a further press during the load is ignored.
  active = false;
  delegate->setLevelNumber(number - 1);
  delegate->loadNewWorld(
      TextUtility::stringWithFormat("%d_%d", delegate->getTerrainNumber(), delegate->getLevelNumber()));
}
