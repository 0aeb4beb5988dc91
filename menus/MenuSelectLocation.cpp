/*
 * Offers the three locations as pictures, and zooms the chosen one before running an action handed
 * in from outside. Showing builds the buttons when they are missing, then sets locks, scales and
 * places again each time, so a picture zoomed by an earlier choice returns to its resting look.
 * Hiding destroys the buttons and drops the handed-in action, so it has to be set again before the
 * next choice. Presses and the locked notice count only while the active flag is set.
 */
#include "menus/MenuSelectLocation.h"

#include <algorithm>
#include <string>

#include "data/TextUtility.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/MenuLockedNotice.h"
#include "menus/MenuScreens.h"
#include "menus/SoundMenuItem.h"

namespace {

// The index of a name is the terrain number passed to the delegate, so the order matters.
constexpr const char* kLocationNames[3] = {"m1", "m2", "m3"};
constexpr float kAcross[3] = {0.2f, 0.5f, 0.8f};
constexpr float kUp = 0.65f;
// Finds the padlock again on a later showing. It has to differ from kFrameTag, since both mark
// children of the same button.
constexpr int kLockTag = 4101;
// Of the picture's width; the frame's inner edge still clears the picture.
constexpr float kFrameWidth = 1.16f;
// The player's own tracks: a level-sized button in the lower right, clear of the truck and the bank.
constexpr const char* kTracksButton = "tracks";
constexpr float kTracksAcross = 0.88f, kTracksUp = 0.3f, kTracksHeightFraction = 0.18f;

// Decides whether the "-hd" pictures are used.
bool isHighResolution() { return engine::Director::getInstance().getContentScaleFactor() > 1.1f; }

}  // namespace

MenuSelectLocation* MenuSelectLocation::create() {
  auto* menu = new MenuSelectLocation();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

MenuSelectLocation::~MenuSelectLocation() = default;

bool MenuSelectLocation::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  // A location opens once the last race of the one before it is finished.
  notice = MenuLockedNotice::create([this](engine::Vec2 touch) -> std::string {
    if (!active || !delegate) return {};
    // Starts at 1 because the first location is open from the start. Location 2 names race 14, the
    // last of the fourteen in the two locations before it.
    for (int location = 1; location < 3; ++location) {
      SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(kLocationNames[location], buttons.get());
      if (button && button->isVisible() && !delegate->isTerrainUnlocked(location) && button->containsWorldPoint(touch))
        return TextUtility::stringWithFormat("Finish race %d to open this location.", 7 * location);
    }
    return {};
  });
  if (notice) addChild(notice.get(), kNoticeZ);
  return true;
}

void MenuSelectLocation::setShowSelectLevelFunctionAction(engine::Action* action) { showSelectLevelAction = action; }

void MenuSelectLocation::createButtons() {
  auto callback = [this](SoundMenuItem* button) { allButtonsCallback(button); };
  const bool hd = isHighResolution();
  for (int i = 0; i < 3; ++i) {
    const std::string picture = "mountain" + std::to_string(i + 1) + (hd ? "-hd.jpg" : ".jpg");
    SoundMenuItem* button = SoundMenuItem::addButton(kLocationNames[i], picture, picture, picture, this, callback,
                                                     buttons.get(), menuscreens::buttonClick(context));
    if (!button) continue;
    const engine::Size size = button->getContentSize();
    if (engine::Sprite* ring = SoundMenuItem::spriteForPicture(hd ? "selectWorldRing-hd.png" : "selectWorldRing.png")) {
      // With the picture at 0.25 of the window's width, the frame takes 0.25 * 1.16 = 0.29, which
      // leaves 0.01 between frames whose centres are 0.3 apart. As a child of the button it
      // follows the button's later scaling.
      const float ringWidth = ring->getContentSize().width;
      // The pictures stand 0.3 of the window apart and are 0.25 wide: a frame 1.25 times as wide
      // ran into its neighbours.
      if (ringWidth > 0) ring->setScale(kFrameWidth * size.width / ringWidth);
      ring->setPosition(size.width * 0.5f, size.height * 0.5f);
      button->addChild(ring, 5, kFrameTag);
    }
  }
  SoundMenuItem::addBackButton("menu", this, callback, buttons.get(), menuscreens::buttonClick(context));
  if (SoundMenuItem* tracks =
          SoundMenuItem::addButton(kTracksButton, "buttonSquare.png", "buttonSquareSelected.png", "buttonSquare.png",
                                   this, callback, buttons.get(), menuscreens::buttonClick(context))) {
    tracks->setFontSize(14);
    tracks->setFontColor({0, 0, 0});
    tracks->setButtonTitle("My\nTracks");
  }
}

void MenuSelectLocation::showSelectLocationButtons(bool show) {
  if (!show) {
    for (const char* name : kLocationNames) SoundMenuItem::removeButtonAndDestroy(name, this, buttons.get());
    SoundMenuItem::removeButtonAndDestroy("menu", this, buttons.get());
    SoundMenuItem::removeButtonAndDestroy(kTracksButton, this, buttons.get());
    // Releases the held action together with the buttons; a choice made without one only zooms.
    showSelectLevelAction = nullptr;
    active = false;
    return;
  }
  if (!SoundMenuItem::getNode("m1", buttons.get())) createButtons();
  SoundMenuItem::setButtonTouchEnabled("m1", true, buttons.get());
  for (int location = 1; location < 3; ++location) {
    // Without a delegate the second and third locations count as locked.
    const bool open = delegate && delegate->isTerrainUnlocked(location);
    SoundMenuItem::setButtonTouchEnabled(kLocationNames[location], open, buttons.get());
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(kLocationNames[location], buttons.get());
    if (!button) continue;
    // Looking for an existing padlock first keeps repeated showings from adding a second one, and
    // lets a location opened since the last showing lose its own.
    engine::Node* lock = button->getChildByTag(kLockTag);
    if (!open && !lock) {
      if (engine::Sprite* padlock = SoundMenuItem::spriteForPicture("lockedOnly.png")) {
        padlock->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.35f);
        button->addChild(padlock, 10, kLockTag);
      }
    } else if (open && lock) {
      lock->removeFromParent();
    }
  }
  if (delegate) delegate->playEffect("winch3.wav", 0.5f, 0.0f, 0.2f);

  const engine::Size win = engine::Director::getInstance().getWinSize();
  for (int i = 0; i < 3; ++i) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(kLocationNames[i], buttons.get());
    if (!button) continue;
    const float width = button->getContentSize().width;
    // A picture 512 wide in a window 1024 wide gets 0.25 * 1024 / 512 = 0.5. A picture without
    // width keeps the scale used last.
    if (width > 0) locationButtonScale = 0.25f * win.width / width;
    // A zoom still running from an earlier choice would otherwise go on moving and scaling the
    // button after it is put back.
    button->stopAllActions();
    button->setScale(locationButtonScale);
    button->setPosition(win.width * kAcross[i], win.height * kUp);
    // A choice hides the other pictures and the two side buttons, so showing has to make them
    // visible again.
    button->setVisible(true);
  }
  SoundMenuItem::setButtonVisible("menu", true, buttons.get());
  SoundMenuItem::scaleButtonToPercentageOfScreenHeight(kTracksButton, kTracksHeightFraction, buttons.get());
  SoundMenuItem::setButtonPosition(kTracksButton, {win.width * kTracksAcross, win.height * kTracksUp}, buttons.get());
  SoundMenuItem::setButtonVisible(kTracksButton, true, buttons.get());
  SoundMenuItem::setButtonTouchEnabled(kTracksButton, true, buttons.get());
  active = true;
}

void MenuSelectLocation::allButtonsCallback(SoundMenuItem* button) {
  if (!active || !button || !delegate) return;
  // Loading a world or opening the tracks may let go of this screen while the method is still
  // running.
  engine::RefPtr<MenuSelectLocation> keep(this);
  // A copy, because the "menu" branch destroys the button.
  const std::string name = button->getButtonName();
  if (name == "menu") {
    SoundMenuItem::removeButtonAndDestroy("menu", this, buttons.get());
    active = false;
    delegate->loadNewWorld("menu");
    return;
  }
  if (name == kTracksButton) {
    active = false;
    if (showMyTracksAction) showMyTracksAction();
    return;
  }
  int chosen = -1;
  for (int i = 0; i < 3; ++i)
    if (name == kLocationNames[i]) chosen = i;
  // A name that matches no location changes nothing.
  if (chosen < 0) return;
  // Set before the zoom starts, because the level selection that follows it asks the delegate for
  // the terrain number.
  delegate->setTerrainNumber(chosen);
  for (int i = 0; i < 3; ++i)
    if (i != chosen) SoundMenuItem::setButtonVisible(kLocationNames[i], false, buttons.get());
  SoundMenuItem::setButtonVisible("menu", false, buttons.get());
  SoundMenuItem::setButtonVisible(kTracksButton, false, buttons.get());
  // The active flag stays set during the zoom, so switching off the picture's touch is what stops
  // a second press from starting it again.
  SoundMenuItem::setButtonTouchEnabled(name, false, buttons.get());

  const engine::Size win = engine::Director::getInstance().getWinSize();
  const engine::Size size = button->getContentSize();
  // The larger factor wins, so the picture covers the window both ways. In a window of 1000 by
  // 600, a 500 by 400 picture gets max(2.4, 2.1) = 2.4 and becomes 1200 by 960. The height has the
  // bigger margin because the zoom ends at 0.55 of the height: at 1.4 the picture still reaches
  // from -0.15 to 1.25 of it.
  const float scale = size.width > 0 && size.height > 0
                          ? std::max(1.2f * win.width / size.width, 1.4f * win.height / size.height)
                          : button->getScaleX();
  auto* zoom = engine::Spawn::create(engine::MoveTo::create(0.3f, {win.width * 0.5f, win.height * 0.55f}),
                                     engine::ScaleTo::create(0.3f, scale));
  button->stopAllActions();
  // A sequence can hold only actions with an end, so any other kind, or none, leaves just the
  // zoom. The follow-on action runs once the zoom is finished.
  if (auto* then = dynamic_cast<engine::FiniteTimeAction*>(showSelectLevelAction.get()))
    button->runAction(engine::Sequence::create(zoom, then));
  else
    button->runAction(zoom);
}
