/*
 * Shows the player's track files as square buttons that slide up into place, and starts a race or
 * explains the obstacle when one is pressed. showMyTracks() drops the old buttons, asks the
 * context for the list again and builds the new ones. A button is tied to its tile only by its
 * name, so the tile list must stay as it was when the buttons were made. The active flag shuts out
 * presses while the page is rebuilt and once a race or the way back has been chosen.
 */
#include "menus/MenuMyTracks.h"

#include <algorithm>

#include "data/TextUtility.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "menus/MenuScreens.h"
#include "menus/MenuSelectLevel.h"
#include "menus/SoundMenuItem.h"
#include "menus/ThreeStarBadge.h"

namespace {

constexpr float kButtonHeightFraction = 0.18f;  // as the level buttons

// Counts from one, so index 0 is "track1". Making, removing and recognising a button all rely on
// this same name.
std::string buttonName(std::size_t index) { return "track" + std::to_string(index + 1); }

}  // namespace

MenuMyTracks* MenuMyTracks::create() {
  auto* menu = new MenuMyTracks();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

bool MenuMyTracks::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  return true;
}

void MenuMyTracks::createButtons() {
  auto callback = [this](SoundMenuItem* button) { allButtonsCallback(button); };
  const engine::Size win = engine::Director::getInstance().getWinSize();
  for (std::size_t i = 0; i < tiles.size() && i < static_cast<std::size_t>(kTrackButtons); ++i) {
    const PlayerTrackTile& tile = tiles[i];
    engine::Node* normal = SoundMenuItem::spriteForPicture("buttonSquare.png");
    if (!normal) normal = engine::Sprite::create();
    const std::string name = buttonName(i);
    SoundMenuItem* button =
        SoundMenuItem::addButton(name, normal, SoundMenuItem::spriteForPicture("buttonSquareSelected.png"),
                                 SoundMenuItem::spriteForPicture("buttonSquare.png"), this, 10000, callback,
                                 buttons.get(), menuscreens::buttonClick(context));
    if (!button) continue;
    button->setFontSize(14);
    button->setFontColor({0, 0, 0});
    const engine::Size size = button->getContentSize();
    button->setTextOffsetY(size.height * 0.12f);
    button->setButtonTitle(tile.title);
    // Under the name: the best time or why the track cannot be raced; the stars at the foot.
    const std::string detail = !tile.problem.empty() ? "Cannot race"
                               : tile.bestTime > 0   ? TextUtility::stringWithFormat("%.2f s", tile.bestTime)
                                                     : "Not raced";
    // A problem outranks a best time: such a track reads "Cannot race" in red even if it has a
    // time, and gets no star badge.
    const engine::Color3B colour = tile.problem.empty() ? engine::Color3B{10, 51, 92} : engine::Color3B{200, 0, 0};
    if (engine::Label* label =
            menuscreens::buttonLabel(detail, colour, 0.36f, {size.width * 0.5f, size.height * 0.84f}))
      button->addChild(label, 20);
    if (tile.problem.empty()) {
      if (ThreeStarBadge* badge = ThreeStarBadge::createWithSpriteFrameName("starBadge.png")) {
        badge->setEarnedStarCount(tile.stars);
        badge->setPosition(size.width * 0.5f, size.height * 0.22f);
        button->addChild(badge, 20);
      }
    }
    SoundMenuItem::scaleButtonToPercentageOfScreenHeight(name, kButtonHeightFraction, buttons.get());
    const engine::Vec2 rest = MenuSelectLevel::restingPosition(static_cast<int>(i) + 1);
    // Starts below the window's lower edge. Resting places are numbered from 1, the tiles from 0.
    button->setPosition(rest.x, -win.height * 0.3f);
    // Later buttons move faster: the first takes 0.5 s, the tenth 0.5 - 0.45 = 0.05 s. With more
    // than eleven buttons the duration would fall below zero.
    button->runAction(engine::MoveTo::create(0.5f - 0.05f * static_cast<float>(i), rest));
  }
  SoundMenuItem::addBackButton("back", this, callback, buttons.get(), menuscreens::buttonClick(context));
  if (tiles.empty()) {
    // Nothing to race yet: where the files go.
    engine::Node* note = engine::Node::create();
    const std::string lines[] = {"No tracks of your own yet.", "Put level-script files (NAME.txt) in",
                                 context->getPlayerTracksFolder(), "and come back here."};
    float y = win.height * 0.55f;
    for (const std::string& text : lines) {
      if (engine::Label* label = menuscreens::buttonLabel(text, {255, 255, 255}, 0.4f, {win.width * 0.5f, y})) {
        // A long folder name is shrunk to the window.
        const float width = label->getContentSize().width * 0.4f;
        // In a window 1000 wide, a text 1800 wide at scale 0.4 gets 0.4 * 900 / 1800 = 0.2 and so
        // fills 90% of the width.
        if (width > win.width * 0.9f) label->setScale(0.4f * win.width * 0.9f / width);
        note->addChild(label);
      }
      y -= win.height * 0.07f;
    }
    addChild(note, 20);
    emptyNote = note;
  }
}

// Goes through every possible name rather than the tile list, so it does not depend on how many
// buttons were built. It also runs before the first showing, when there are none.
void MenuMyTracks::clear() {
  for (std::size_t i = 0; i < static_cast<std::size_t>(kTrackButtons); ++i)
    SoundMenuItem::removeButtonAndDestroy(buttonName(i), this, buttons.get());
  SoundMenuItem::removeButtonAndDestroy("back", this, buttons.get());
  if (emptyNote) emptyNote->removeFromParentAndCleanup(true);
  emptyNote = nullptr;
}

void MenuMyTracks::showMyTracks(bool show) {
  // Clearing first in both cases means that showing the page twice does not double its buttons.
  clear();
  active = false;
  if (!show) return;
  tiles = context->listPlayerTracks();
  createButtons();
  active = true;
}

void MenuMyTracks::allButtonsCallback(SoundMenuItem* button) {
  if (!active || !button) return;
  // Going back or starting a race may release this page; the reference keeps it alive until the
  // callback ends.
  engine::RefPtr<MenuMyTracks> keep(this);
  const std::string name = button->getButtonName();
  if (name == "back") {
    active = false;
    if (back) back();
    return;
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (name != buttonName(i)) continue;
    const PlayerTrackTile& tile = tiles[i];
    if (!tile.problem.empty()) {
      context->showNotice(tile.title + ": " + tile.problem);
      return;
    }
    // Switched off before the call so that a second press cannot start another race, and on again
    // if the race is refused.
    active = false;
    if (!context->racePlayerTrack(tile.worldName)) active = true;
    return;
  }
}
