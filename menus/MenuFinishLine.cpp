/*
 * Runs the results panel at the end of a race: builds it off screen, slides it in and out, and
 * handles its buttons. The panel normally hangs in the HUD layer rather than under this menu, and
 * is found through the buttons dictionary, which holds it beside its buttons.
 * initializeFinishLineStats has to run before showFinishLineStats, and needs the context set.
 * Hiding starts a slide-out whose last step is destroyMenu, after which the menu can build a fresh
 * panel.
 */
#include "menus/MenuFinishLine.h"

#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/FinishLineStats.h"
#include "menus/MenuScreens.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"

namespace {

// The panel shares the buttons dictionary with the buttons, so no button may take this name.
constexpr const char* kPanelKey = "finishLineStatsKey";
constexpr const char* kSlideInKey = "actionSlideFinishLineStatsInKey";
constexpr const char* kSlideOutKey = "actionSlideFinishLineStatsOutKey";
constexpr const char* kButtonNames[5] = {"menu", "garage", "play", "redo", "configure"};
constexpr float kLayoutButtonWidth = 64.0f;
constexpr const char* kLinkButton = "copyLink";

struct ButtonPictures {
  const char* name;
  const char* normal;
  const char* selected;
};

// In the order they are made.
constexpr ButtonPictures kPanelButtons[5] = {{"play", "playSmall.png", "playSmallSelected.png"},
                                             {"menu", "home.png", "homeSelected.png"},
                                             {"garage", "garage.png", "garageSelected.png"},
                                             {"configure", "configure.png", "configureSelected.png"},
                                             {"redo", "redo.png", "redoSelected.png"}};

}  // namespace

MenuFinishLine* MenuFinishLine::create() {
  auto* menu = new MenuFinishLine();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

// The panel and the options screen can outlive this menu, and both may hold callbacks to it, so
// those are cut here.
MenuFinishLine::~MenuFinishLine() {
  if (optionsWithOurCallback) optionsWithOurCallback->dropCompletionCallbackOf(this);
  // The slide-out would call back into this menu.
  if (FinishLineStats* panel = getFinishLineStats()) panel->stopAllActions();
}

bool MenuFinishLine::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  actions = engine::Dictionary::create();
  pressesAccepted = true;
  showing = built = false;
  return true;
}

engine::Node* MenuFinishLine::hudLayer() const { return context->getHudLayer(); }

// The null check covers a menu whose init failed before the dictionary was made: the destructor
// still calls this.
FinishLineStats* MenuFinishLine::getFinishLineStats() const {
  return buttons ? buttons->objectForKeyAs<FinishLineStats>(kPanelKey) : nullptr;
}

void MenuFinishLine::initializeFinishLineStats() {
  if (built) return;
  // Set before the panel is made, so a missing picture is logged once and not tried again until
  // destroyMenu clears the flag.
  built = true;
  const int terrain = delegate ? delegate->getTerrainNumber() : 0;
  const int level = delegate ? delegate->getLevelNumber() : 0;
  const std::string name = delegate ? delegate->getTrackName(terrain, level) : std::string();
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  FinishLineStats* panel =
      FinishLineStats::createWithFile(hd ? "finishedRaceStatsDisplay-hd.png" : "finishedRaceStatsDisplay.png", terrain,
                                      level, name, context->getIsCashBonusLevel());
  if (!panel) {
    engine::logWarning("MenuFinishLine: no results panel for this race (picture missing)");
    return;
  }
  // Over the race in the HUD layer; a menu built without a game holds its panel itself.
  engine::Node* layer = hudLayer() ? hudLayer() : this;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const double height = panel->getContentSize().height;
  // The panel fills 60% of the window's height: in a window 320 high, a panel 240 high gets a
  // scale of 192 / 240 = 0.8. A height of zero falls back to 1.
  const auto scale = height > 0 ? static_cast<float>(0.6 * win.height / height) : 1.0f;
  // Waiting and shown positions share the same height, so the slide is purely horizontal, from
  // beyond the right edge to the centre.
  hiddenPosition = {win.width + 1000.0f, 0.7f * win.height};
  shownPosition = {0.5f * win.width, 0.7f * win.height};
  panel->setScale(scale);
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(hiddenPosition);
  layer->addChild(panel, -2000);

  // Kept in the dictionary so that it can be run later; keepClearOfTheRaceStats replaces it when
  // the target moves, as a MoveTo has its end point fixed when it is made.
  actions->setObject(engine::MoveTo::create(0.3f, shownPosition), kSlideInKey);
  // The panel is destroyed once it is out of sight; the menu outlives its own panel.
  actions->setObject(
      engine::Sequence::create(engine::MoveTo::create(0.2f, hiddenPosition), engine::CallFunc::create([this] {
                                 // destroyMenu removes the panel and the action running this very
                                 // callback, so the menu is held until it is done.
                                 engine::RefPtr<MenuFinishLine> keep(this);
                                 destroyMenu();
                               })),
      kSlideOutKey);
  panel->setVisible(false);
  // From here on getFinishLineStats finds the panel; setupButtons looks it up that way and would
  // return at once if called earlier.
  buttons->setObject(panel, kPanelKey);
  setupButtons();
}

void MenuFinishLine::setupButtons() {
  FinishLineStats* panel = getFinishLineStats();
  if (!panel) return;
  menuscreens::addButtons(
      kPanelButtons, panel, [this](SoundMenuItem* button) { allButtonsCallback(button); },
      menuscreens::buttonClick(context), buttons.get());

  // The row is laid out for 64-point buttons at 0.75, in the strip below the stats; our button
  // pictures are larger, so they are brought to that size first.
  const engine::Size picture = SoundMenuItem::getScaledButtonSize("play", buttons.get());
  // For a picture 128 points square, fit is 0.5 and w and h are 64. The first button's centre is
  // then at (44, 34) and the step is 54, giving centres at x = 44, 98, 152, 206 and 260: buttons
  // 48 wide with gaps of 6.
  const float fit = picture.width > 0 ? kLayoutButtonWidth / picture.width : 1.0f;
  const float w = picture.width * fit, h = picture.height * fit;
  const engine::Vec2 q{w * 0.5f * 0.75f + 20.0f, 0.75f * h - 14.0f};
  const float step = 0.75f * w + 6.0f;
  const char* leftToRight[5] = {"redo", "menu", "garage", "configure", "play"};
  for (int i = 0; i < 5; ++i) {
    SoundMenuItem::setButtonPosition(leftToRight[i], {q.x + static_cast<float>(i) * step, q.y}, buttons.get());
    SoundMenuItem::setButtonScale(leftToRight[i], 0.75f * fit, buttons.get());
    SoundMenuItem::setButtonVisible(leftToRight[i], true, buttons.get());
  }
  // In the top right corner, clear of the row: shown with the results where the link of the
  // player's best run can be passed on.
  const auto pressed = [this](SoundMenuItem* button) { allButtonsCallback(button); };
  if (SoundMenuItem* link = SoundMenuItem::addButton(kLinkButton, "buttonBlank.png", "buttonBlank.png", "", panel,
                                                     pressed, buttons.get(), menuscreens::buttonClick(context))) {
    link->setFontSize(15);
    link->setFontColor({10, 51, 92});
    link->setButtonTitle("Copy\nlink");
    const float width = link->getContentSize().width;
    const engine::Size panelSize = panel->getContentSize();
    // Mirrors the row's first button into the opposite corner, 12 points lower: with q at (44,
    // 34), the centre lies 44 from the right edge and 46 from the top.
    SoundMenuItem::setButtonPosition(kLinkButton, {panelSize.width - q.x, panelSize.height - q.y - 12.0f},
                                     buttons.get());
    // Scaled by its own width to match the row: with w at 64, a picture 96 wide gets 48 / 96 =
    // 0.5.
    SoundMenuItem::setButtonScale(kLinkButton, width > 0 ? 0.75f * w / width : 1.0f, buttons.get());
    // Hidden until showFinishLineStats asks the context whether the run's link can be copied.
    SoundMenuItem::setButtonVisible(kLinkButton, false, buttons.get());
  }
  SoundMenuItem::setButtonRunAction("play", nullptr, buttons.get());
  SoundMenuItem::applyThrobbingActionToButtonNamed("play", buttons.get());
}

void MenuFinishLine::showFinishLineStats(bool show) {
  FinishLineStats* panel = getFinishLineStats();
  if (!panel) return;
  if (show) {
    panel->setVisible(true);
    // A repeated show must not restart the slide or ask again for the pads and map to be removed.
    if (showing) return;
    if (SoundMenuItem::getNode(kLinkButton, buttons.get()))
      SoundMenuItem::setButtonVisible(kLinkButton, context->canCopyRunLink(), buttons.get());
    // Stops a slide-out still under way, which would otherwise end by destroying the panel being
    // shown. It has to come before the slide-in is started.
    panel->stopAllActions();
    // Comes before the slide-in is fetched, because it may put a new one in the dictionary.
    keepClearOfTheRaceStats(*panel);
    if (auto* slideIn = actions->objectForKeyAs<engine::Action>(kSlideInKey)) panel->runAction(slideIn);
    if (delegate) delegate->removeThePadSprites();
    hideTheRaceMap();
    pressesAccepted = true;
    showing = true;
    return;
  }
  engine::Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
  // A panel already hidden was either never shown or is on its way out; returning here leaves a
  // running slide-out to finish undisturbed.
  if (!panel->isVisible()) return;
  panel->setVisible(false);
  panel->stopAllActions();
  if (auto* slideOut = actions->objectForKeyAs<engine::Action>(kSlideOutKey)) panel->runAction(slideOut);
  showing = false;
}

// In a window not much wider than 4:3 the centred panel ran under the corner box of the race
// (speed, power, health and the bank it just paid into): it comes in beside it instead.
void MenuFinishLine::keepClearOfTheRaceStats(const FinishLineStats& panel) {
  const engine::Rect box = context->getRaceStatsArea();
  if (box.size.width <= 0 || box.size.height <= 0) return;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const float half = panel.getContentSize().width * panel.getScaleX() * 0.5f;
  const float top = shownPosition.y + panel.getContentSize().height * panel.getScaleY() * 0.5f;
  const float gap = 0.01f * win.width;
  // Nothing moves when the centred panel already clears the box sideways, or when its top edge is
  // no higher than the bottom of the box.
  if (shownPosition.x - half >= box.getMaxX() + gap || top <= box.getMinY()) return;
  // In a window 1000 wide with half = 300 and the box ending at 250, the left edge would be at
  // 200, short of 260, so the centre moves from 500 to 560. The inner min keeps the right edge
  // inside the window, and the outer max stops a panel wider than the window from moving left of
  // centre.
  shownPosition.x = std::max(shownPosition.x, std::min(box.getMaxX() + gap + half, win.width - half));
  actions->setObject(engine::MoveTo::create(0.3f, shownPosition), kSlideInKey);
}

// The minimap of a cash-bonus level stands at the top centre, where the panel's title is: once
// the race is over it has nothing left to show, so it goes, with the timer that sits on it.
void MenuFinishLine::hideTheRaceMap() {
  // The map is hidden even without a delegate, as hideRaceMap is called first; the timer goes only
  // if that call returned true.
  if (context->hideRaceMap() && delegate) delegate->setRaceTimerVisible(false);
}

void MenuFinishLine::setMenuButtonsEnabled(bool enabled) {
  for (const char* name : kButtonNames) SoundMenuItem::setButtonEnabled(name, enabled, buttons.get());
  // The link button is looked up first because it may not have been made.
  if (SoundMenuItem::getNode(kLinkButton, buttons.get()))
    SoundMenuItem::setButtonEnabled(kLinkButton, enabled, buttons.get());
}

void MenuFinishLine::optionsMenuOnExit(OptionsNode* optionsNode) {
  if (optionsNode) optionsNode->setCompletionCallback({});
  setMenuButtonsEnabled(true);
}

// Ends the panel, not the menu: with built cleared, initializeFinishLineStats can make another.
// Safe to call twice, as a missing panel is skipped.
void MenuFinishLine::destroyMenu() {
  if (optionsWithOurCallback) optionsWithOurCallback->dropCompletionCallbackOf(this);
  optionsWithOurCallback = nullptr;
  if (getFinishLineStats()) {
    actions->removeObjectForKey(kSlideInKey);
    actions->removeObjectForKey(kSlideOutKey);
    // Has to come before removeAllObjects, since the panel is looked up by its key in the same
    // dictionary.
    SoundMenuItem::removeContainerNode(kPanelKey, hudLayer(), buttons.get());
  }
  buttons->removeAllObjects();
  built = false;
  showing = false;
}

void MenuFinishLine::allButtonsCallback(SoundMenuItem* button) {
  if (!delegate || !button || !pressesAccepted) return;
  // The delegate may drop this menu while handling the press, so it is held to the end of the
  // call; the name is copied for the same reason, as the button can go too.
  engine::RefPtr<MenuFinishLine> keep(this);
  const std::string name = button->getButtonName();
  if (name == kLinkButton) {
    context->copyRunLink();
  } else if (name == "play") {
    // Cleared before the load starts, so a second tap cannot load another world; the next slide-in
    // accepts presses again.
    pressesAccepted = false;
    delegate->loadNextAvailableWorld();
  } else if (name == "configure") {
    delegate->showOptionsNode(true);
    if (OptionsNode* options = OptionsNode::getActive(*context)) {
      // Registered with this menu as owner, so that destroyMenu and the destructor can withdraw it
      // if the menu goes first. When the options close, it enables the buttons disabled below.
      options->setCompletionCallback([this, options] { optionsMenuOnExit(options); }, this);
      optionsWithOurCallback = options;
    }
    setMenuButtonsEnabled(false);
  } else {
    menuscreens::leaveRaceThroughButton(name, *delegate, pressesAccepted);
  }
}
