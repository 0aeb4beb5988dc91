/*
 * Runs the buttons laid over a race: the pause button, the column shown while paused, the title
 * and two buttons after a crash, and the question asked before a running race is left. showMenu()
 * builds the buttons when there are none, puts each in its place and swaps the pause button for
 * the column or back. Presses come through allButtonsCallback(), which acts on the delegate. There
 * pressesAccepted shuts out presses once play has been chosen, while menuShown and crashShown
 * decide whether leaving needs the question.
 */
#include "menus/MenuRacingPause.h"

#include <algorithm>
#include <utility>

#include "data/NumberString.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ScreenFit.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/MenuScreens.h"
#include "menus/SoundMenuItem.h"

namespace {

struct PauseButton {
  const char* name;
  const char* normal;
  const char* selected;
  // Index into column, counted from the bottom: redo is lowest at 0. Pause and play share place 4
  // because setMenuVisible() shows only one of them at a time.
  int place;
};

// In the order they are made.
constexpr PauseButton kButtons[6] = {
    {"pause", "pause.png", "pauseSelected.png", 4},
    {"play", "playSmall.png", "playSmallSelected.png", 4},
    {"menu", "home.png", "homeSelected.png", 1},
    {"garage", "garage.png", "garageSelected.png", 2},
    {"configure", "configure.png", "configureSelected.png", 3},
    {"redo", "redo.png", "redoSelected.png", 0},
};

// A button at scale s is 96 × s tall and wide.
constexpr float kColumnX = 56.0f, kColumnStep = 104.0f;

}  // namespace

MenuRacingPause* MenuRacingPause::create() {
  auto* menu = new MenuRacingPause();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

MenuRacingPause::~MenuRacingPause() = default;

bool MenuRacingPause::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  actions = engine::Dictionary::create();
  pressesAccepted = true;
  setPosition(0, 0);
  return true;
}

// The limit itself belongs to the larger effect: 1023 takes the iPhone file, 1024 the iPad one.
std::string MenuRacingPause::smokeFileForWindowWidth(float width) {
  return width >= 1024.0f ? "smokeFallingIPad.plist" : "smokeFallingIPhone.plist";
}

void MenuRacingPause::buildMenu() {
  menuscreens::addButtons(
      kButtons, this, [this](SoundMenuItem* button) { allButtonsCallback(button); }, menuscreens::buttonClick(context),
      buttons.get());
  buttonScale = menuscreens::columnButtonScale(buttons.get(), "MenuRacingPause");
  // The scale belongs to this height; layOutColumn() compares against it to notice a resized
  // window.
  builtForHeight = engine::Director::getInstance().getWinSize().height;
  layOutColumn();
}

void MenuRacingPause::layOutColumn() {
  // The column is a share of the window's height: a window that changed size since the buttons
  // were made gets the column of its own height.
  const float height = engine::Director::getInstance().getWinSize().height;
  if (builtForHeight > 0 && height > 0 && height != builtForHeight) {
    // A window built at 768 and now 1536 high doubles the scale. Storing the new height keeps the
    // next call from doubling it again.
    buttonScale *= height / builtForHeight;
    builtForHeight = height;
  }
  // Buttons 96 tall on a rhythm of 80 would overlap by 16, and a centre 45 from the edge puts
  // them 3 past it: the rhythm is the button plus an 8 gap and the margin 8.
  const float s = buttonScale;
  // At scale 1 the centres are 100, 204, 308, 412 and 516 high. Half a button is 48, so a centre
  // at 56 leaves the margin of 8.
  for (int k = 0; k < 5; ++k) column[k] = {kColumnX * s, 100.0f * s + static_cast<float>(k) * kColumnStep * s};
  // The moves hold fixed targets, so they are made again whenever the column is laid out. After a
  // crash they carry redo to place 2 and menu to place 3.
  actions->setObject(engine::MoveTo::create(0.2f, column[2]), "actionPauseShowing3Key");
  actions->setObject(engine::MoveTo::create(0.2f, column[3]), "actionPauseShowing4Key");
}

void MenuRacingPause::showMenu(bool show) {
  // Muted rather than set to 0, so the player's volume is what comes back.
  if (delegate) delegate->setEffectsMuted(this, show);
  // The pause button's presence stands for the whole set: destroyMenu() removes all of them, and
  // the next call builds them again.
  if (!SoundMenuItem::getNode("pause", buttons.get())) buildMenu();
  initializeMenu();
  setMenuVisible(show);
}

void MenuRacingPause::initializeMenu() {
  pressesAccepted = true;
  layOutColumn();
  for (const PauseButton& b : kButtons) {
    // A crash moves redo and menu up the column; this brings them back to places 0 and 1.
    SoundMenuItem::setButtonPosition(b.name, column[b.place], buttons.get());
    SoundMenuItem::setButtonScale(b.name, std::string(b.name) == "pause" ? 0.65f * buttonScale : buttonScale,
                                  buttons.get());
  }
  // Anchored at three quarters of its height, the smaller pause button hangs with its centre a
  // quarter of its height below place 4.
  SoundMenuItem::setButtonAnchorPoint("pause", {0.5f, 0.75f}, buttons.get());
}

void MenuRacingPause::setMenuVisible(bool visible) {
  // Hiding the column must take an open question with it, or its panel and answers would stay over
  // the running race.
  if (!visible) dropLeaveQuestion();
  menuShown = visible;
  for (const PauseButton& b : kButtons)
    SoundMenuItem::setButtonVisible(b.name, std::string(b.name) == "pause" ? !visible : visible, buttons.get());
}

void MenuRacingPause::showVehicleCrashedStuff(bool show, const std::string& title, bool withSmoke) {
  // Only the first call sets up the crash view, and it returns before the clean-up below. Repeated
  // calls add no second title or smoke.
  if (show && !crashShown) {
    crashShown = true;
    // Must come before the moves are fetched below, since it makes them again for the window's
    // present height.
    layOutColumn();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Node* hudLayer = context->getHudLayer();
    if (withSmoke) {
      smoke = engine::ParticleSystem::create(smokeFileForWindowWidth(win.width));
      if (smoke && hudLayer) hudLayer->addChild(smoke.get());
    }
    showCrashTitle(title);
    SoundMenuItem::setButtonVisible("pause", false, buttons.get());
    SoundMenuItem::setButtonRunAction("redo", actions->objectForKeyAs<engine::Action>("actionPauseShowing3Key"),
                                      buttons.get());
    SoundMenuItem::setButtonVisible("redo", true, buttons.get());
    SoundMenuItem::setButtonRunAction("menu", actions->objectForKeyAs<engine::Action>("actionPauseShowing4Key"),
                                      buttons.get());
    SoundMenuItem::setButtonVisible("menu", true, buttons.get());
    // Play may have shut presses off before the crash; redo and menu have to answer now.
    pressesAccepted = true;
    if (delegate) delegate->showFindTheStarLevelTip(false);
    return;
  }
  if (!show) {
    crashShown = false;
    if (crashTitle) crashTitle->removeFromParentAndCleanup(true);
    crashTitle = nullptr;
  }
  // The smoke hangs on the HUD layer, not on this menu, so it would not go away with the menu's
  // own children.
  if (smoke) {
    smoke->removeFromParentAndCleanup(true);
    smoke = nullptr;
  }
}

void MenuRacingPause::showCrashTitle(const std::string& title) {
  if (title.empty()) return;
  crashTitle = engine::ScreenFit::createBMFLabel(title, "whiteFont");
  if (!crashTitle) return;
  // Above the road and the column, under the clock: the first thing read after the bang.
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const float width = crashTitle->getContentSize().width;
  const float wanted = 1.2f * win.height / 768.0f;
  crashTitle->setAnchorPoint({0.5f, 0.5f});
  // In a 1024 by 768 window the wanted scale is 1.2, but a title 800 wide is held to 512 / 800 =
  // 0.64, half the window's width.
  crashTitle->setScale(width > 0 ? std::min(wanted, 0.5f * win.width / width) : wanted);
  crashTitle->setPosition(win.width * 0.5f, win.height * 0.8f);
  addChild(crashTitle.get(), 50);
}

void MenuRacingPause::destroyMenu() {
  // Goes first because the answer buttons are looked up by name in the dictionary that is emptied
  // below.
  dropLeaveQuestion();
  for (const PauseButton& b : kButtons) {
    // A crash may have left redo or menu still sliding.
    if (engine::Node* node = SoundMenuItem::getNode(b.name, buttons.get())) node->stopAllActions();
    SoundMenuItem::removeButtonAndDestroy(b.name, this, buttons.get());
  }
  if (buttons) buttons->removeAllObjects();
  if (actions) actions->removeAllObjects();
  menuShown = false;
  showVehicleCrashedStuff(false);
  // Leaving the race through this menu takes its mute with it.
  if (delegate) delegate->setEffectsMuted(this, false);
}

void MenuRacingPause::allButtonsCallback(SoundMenuItem* button) {
  if (!delegate || !button) return;
  // The delegate may tear this menu down during the calls below; the reference keeps it alive
  // until the callback ends.
  engine::RefPtr<MenuRacingPause> keep(this);
  const std::string name = button->getButtonName();
  // While the options are open, pause and configure are ignored. The question's answers are not on
  // this list either, which is why askBeforeLeaving() closes the options first.
  if (delegate->getIsOptionsNodeActive() && name != "play" && name != "menu" && name != "redo" && name != "garage")
    return;
  if (name == "pause") {
    // Handled ahead of the pressesAccepted test, because play leaves that flag off.
    pressesAccepted = true;
    delegate->setGamePaused(true);
    return;
  }
  if (!pressesAccepted) return;
  if (name == "play") {
    pressesAccepted = false;
    delegate->setGamePaused(false);
    delegate->showOptionsNode(false);
  } else if (name == "configure") {
    delegate->showOptionsNode(true);
  } else if (name == "leaveNo") {
    cancelLeaveQuestion();
  } else if (name == "leaveYes") {
    // Copied first, because dropping the question clears leaveButton.
    const std::string leave = leaveButton;
    dropLeaveQuestion();
    menuscreens::leaveRaceThroughButton(leave, *delegate, pressesAccepted);
  } else if (menuShown && !crashShown && (name == "menu" || name == "garage" || name == "redo")) {
    // The race is under way: a touch that lands on the column by mistake must not end it.
    askBeforeLeaving(name);
  } else {
    // After a crash there is no running race left to protect, so the button acts without a
    // question.
    menuscreens::leaveRaceThroughButton(name, *delegate, pressesAccepted);
  }
}

void MenuRacingPause::askBeforeLeaving(const std::string& button) {
  // One question at a time: a further press neither stacks a second panel nor changes which button
  // is being asked about.
  if (leaveQuestion) return;
  if (delegate) delegate->showOptionsNode(false);
  leaveButton = button;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // The question's own node holds the panel, the line and the two answers in window points.
  engine::Node* question = engine::Node::create();
  addChild(question, 100);
  leaveQuestion = question;
  const engine::Size box{win.width * 0.5f, win.height * 0.36f};
  const engine::Vec2 centre{win.width * 0.5f, win.height * 0.5f};
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  if (engine::Sprite* panel = SoundMenuItem::spriteForPicture(hd ? "blankPanel-hd.png" : "blankPanel.png")) {
    const engine::Size size = panel->getContentSize();
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(centre);
    // Each axis is stretched on its own, so the panel fills the box whatever the picture's
    // proportions; an empty picture would divide by zero.
    if (size.width > 0 && size.height > 0) {
      panel->setScaleX(box.width / size.width);
      panel->setScaleY(box.height / size.height);
    }
    question->addChild(panel, 0);
  }
  if (engine::Label* line = engine::ScreenFit::createBMFLabel(
          button == "redo" ? "Start this race again?" : "Leave this race?", "whiteFont")) {
    line->setAnchorPoint({0.5f, 0.5f});
    const float width = line->getContentSize().width;
    line->setScale(width > 0 ? std::min(0.6f * win.height / 768.0f, 0.85f * box.width / width) : 0.6f);
    line->setPosition(centre.x, centre.y + box.height * 0.22f);
    question->addChild(line, 5);
  }
  const std::pair<const char*, const char*> answers[] = {{"leaveYes", "Yes"}, {"leaveNo", "No"}};
  for (int i = 0; i < 2; ++i) {
    SoundMenuItem* answer = SoundMenuItem::addButton(
        answers[i].first, "buttonSquare.png", "buttonSquareSelected.png", "", question,
        [this](SoundMenuItem* pressed) { allButtonsCallback(pressed); }, buttons.get(),
        menuscreens::buttonClick(context));
    if (!answer) continue;
    answer->setButtonTitle(answers[i].second);
    const float height = answer->getContentSize().height;
    // Makes each answer 30% of the box's height, whatever the size of its picture.
    SoundMenuItem::setButtonScale(answers[i].first, height > 0 ? 0.3f * box.height / height : 1.0f, buttons.get());
    SoundMenuItem::setButtonPosition(answers[i].first,
                                     {centre.x + (i == 0 ? -0.22f : 0.22f) * box.width, centre.y - box.height * 0.18f},
                                     buttons.get());
  }
  // The column waits behind the question; the pause button stays hidden.
  for (const PauseButton& b : kButtons) SoundMenuItem::setButtonVisible(b.name, false, buttons.get());
}

void MenuRacingPause::dropLeaveQuestion() {
  if (!leaveQuestion) return;
  // The local reference keeps the node alive while its buttons are removed. The member is already
  // empty, so a nested call returns at once.
  engine::RefPtr<engine::Node> panel = std::move(leaveQuestion);
  leaveQuestion = nullptr;
  // The answers share the column's dictionary, so they are removed by name; removing the panel
  // alone would leave their entries behind.
  for (const char* name : {"leaveYes", "leaveNo"})
    SoundMenuItem::removeButtonAndDestroy(name, panel.get(), buttons.get());
  panel->removeFromParentAndCleanup(true);
  leaveButton.clear();
}

// Tells the caller whether there was a question to cancel.
bool MenuRacingPause::cancelLeaveQuestion() {
  if (!leaveQuestion) return false;
  dropLeaveQuestion();
  // Dropping the question brings no buttons back, so the column that askBeforeLeaving() hid is
  // shown again here.
  if (menuShown) setMenuVisible(true);
  return true;
}
