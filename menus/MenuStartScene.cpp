/*
 * Runs the start screen, whose buttons slide in from the sides and lead to the worlds, the options
 * and the record pages. The first showing creates the buttons and works out a start place, a
 * resting place and a slide for each one in the column and for "play". Each showing then puts them
 * at their start places and runs the slides, in that order. The options, leaderboard and records
 * pages hide the buttons, and their closing callbacks bring them back. Presses are refused while
 * the options are open, and after "play" or "quit" until the menu is set up again.
 */
#include "menus/MenuStartScene.h"

#include <algorithm>
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "interfaces/GameManagerDelegate.h"
#include "menus/MenuScreens.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"
#include "player/KestroGameActivityBridge.h"
#include "player/KestroGooglePlayServices.h"

namespace {

constexpr float kSlideTime = 0.3f;

struct ButtonPictures {
  const char* name;
  const char* normal;
  const char* selected;
};

// In the order they are made.
constexpr ButtonPictures kButtons[6] = {
    {"play", "playSmall.png", "playSmallSelected.png"},
    {"garage", "garage.png", "garageSelected.png"},
    {"leaderBoards", "gameCenter.png", "gameCenterSelected.png"},
    {"achievements", "trophy.png", "trophySelected.png"},
    {"moreGames", "moreGames.png", "moreGamesSelected.png"},
    {"configure", "configure.png", "configureSelected.png"},
};

}  // namespace

MenuStartScene* MenuStartScene::create() {
  auto* scene = new MenuStartScene();
  return engine::autoreleaseIfInitialised(scene, scene->init());
}

MenuStartScene::~MenuStartScene() {
  // The callback given to the options captures this scene. Without withdrawing it, closing the
  // options after the scene is gone would call into a destroyed object.
  if (optionsWithOurCallback) optionsWithOurCallback->dropCompletionCallbackOf(this);
}

bool MenuStartScene::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  actions = engine::Dictionary::create();
  pressesAccepted = true;
  return true;
}

void MenuStartScene::showMenu(bool show) {
  if (!show) {
    // Hiding keeps the buttons and their places, so the next showing can reuse them.
    setMenuButtonsVisible(false);
    return;
  }
  if (!SoundMenuItem::getNode("play", buttons.get())) createButtons();
  initializeMenu();
  animateMenuIntoView();
}

void MenuStartScene::createButtons() {
  menuscreens::addButtons(
      kButtons, this, [this](SoundMenuItem* button) { allButtonsCallback(button); }, menuscreens::buttonClick(context),
      buttons.get());
  const engine::Size win = engine::Director::getInstance().getWinSize();
  smallButtonScale = menuscreens::columnButtonScale(buttons.get(), "MenuStartScene");
  const float s = smallButtonScale;
  // Measured before initializeMenu gives the buttons their scale, which is why s is multiplied in
  // here.
  const engine::Size configure = SoundMenuItem::getScaledButtonSize("configure", buttons.get());
  const float w = configure.width * s, h = configure.height * s;
  // Leaves 10 between the window's left edge and the column.
  const float x = w * 0.5f + 10.0f;

  // The column from the bottom up, each the button height plus 10 above the one below. Without an
  // activity there is no page for more games to open, and its button is not shown.
  moreGamesShown = KestroGameActivityBridge::isAvailable();
  // Each row pairs a button's name with the key its slide is stored under in the actions
  // dictionary.
  const char* column[5][2] = {{"moreGames", "actionMainMenuMoreGamesNormalKey"},
                              {"configure", "actionMainMenuConfigureNormalKey"},
                              {"leaderBoards", "actionMainMenuLeaderboardNormalKey"},
                              {"achievements", "actionMainMenuAchievementNormalKey"},
                              {"garage", "actionMainMenuGarageNormalKey"}};
  // The lowest button's centre is 100 above the bottom, but the bank display (a tenth of the
  // height, 4 below the bottom) reaches higher: the column starts 10 above the display.
  const float bankTop = 0.1f * win.height - 4.0f;
  // In a window 640 tall with s = 0.5 and h = 80, the display's top is at 60 and the choice is
  // between 50 and 60 + 40 + 10 = 110. At 110 the button's lower edge is at 70, which is 10 above
  // the display.
  float y = std::max(100.0f * s, bankTop + 0.5f * h + 10.0f);
  // Counts the entries really filled, so they stay packed when "moreGames" is skipped and "play"
  // follows the last of the column. The loops over placements pass over an entry without a name.
  int placed = 0;
  for (int i = 0; i < 5; ++i) {
    if (!moreGamesShown && std::string(column[i][0]) == "moreGames") continue;
    // The start is two button widths to the left. With w = 80 the resting centre is at 50 and the
    // start at -110, so the button's right edge is at -70, outside the window.
    placements[placed++] = {column[i][0], column[i][1], {x, y}, {x - 2.0f * w, y}, s};
    y += h + 10.0f;
  }
  SoundMenuItem::setButtonVisible("moreGames", moreGamesShown, buttons.get());
  const engine::Size play = SoundMenuItem::getScaledButtonSize("play", buttons.get());
  // The play button is drawn at one and a half times the column's scale.
  const float playWidth = play.width * 1.5f * s;
  // Three quarters of its width from the edge to the centre leaves a quarter of its width free on
  // the right.
  const engine::Vec2 playRest{win.width - 0.75f * playWidth, win.height * 0.5f};
  placements[placed] = {"play", "actionMainMenuPlayNormalKey", playRest, {playRest.x + 2.0f * w, playRest.y}, 1.5f * s};

  // MoveTo aims at a fixed place, so one stored slide serves again each time initializeMenu has
  // moved the button back to its start.
  for (const Placement& p : placements)
    if (p.name) actions->setObject(engine::MoveTo::create(kSlideTime, p.rest), p.actionKey);

  // Where the game can end itself (a desktop window), a close button in the top right corner.
  quitShown = context->canQuit();
  // This button has no entry in placements. It gets its scale and corner place here, once, and
  // does not slide.
  if (quitShown) {
    SoundMenuItem::addButton(
        "quit", "buttonX.png", "buttonX.png", "", this, [this](SoundMenuItem* button) { allButtonsCallback(button); },
        buttons.get(), menuscreens::buttonClick(context));
    const engine::Size quit = SoundMenuItem::getScaledButtonSize("quit", buttons.get());
    SoundMenuItem::setButtonScale("quit", s, buttons.get());
    SoundMenuItem::setButtonPosition(
        "quit", {win.width - quit.width * s * 0.5f - 10.0f, win.height - quit.height * s * 0.5f - 10.0f},
        buttons.get());
  }
}

void MenuStartScene::initializeMenu() {
  // Takes presses again after "play" or "quit" stopped them.
  pressesAccepted = true;
  if (delegate) delegate->showBankOnBottom();
  // The slides begin wherever the buttons stand, so this loop has to run before
  // animateMenuIntoView.
  for (const Placement& p : placements) {
    if (!p.name) continue;
    SoundMenuItem::setButtonPosition(p.name, p.start, buttons.get());
    SoundMenuItem::setButtonScale(p.name, p.scale, buttons.get());
    SoundMenuItem::setButtonVisible(p.name, true, buttons.get());
  }
  SoundMenuItem::applyThrobbingActionToButtonNamed("play", buttons.get());
}

void MenuStartScene::animateMenuIntoView() {
  for (const Placement& p : placements)
    if (p.name)
      SoundMenuItem::setButtonRunAction(p.name, actions->objectForKeyAs<engine::Action>(p.actionKey), buttons.get());
}

void MenuStartScene::setMenuButtonsVisible(bool visible) {
  // Showing the buttons again after a page closes must not bring up "moreGames" where it was left
  // out.
  for (const ButtonPictures& b : kButtons)
    SoundMenuItem::setButtonVisible(b.name, visible && (moreGamesShown || std::string(b.name) != "moreGames"),
                                    buttons.get());
  SoundMenuItem::setButtonVisible("quit", visible && quitShown, buttons.get());
}

void MenuStartScene::setMenuButtonsEnabled(bool enabled) {
  for (const ButtonPictures& b : kButtons) SoundMenuItem::setButtonEnabled(b.name, enabled, buttons.get());
}

void MenuStartScene::allButtonsCallback(SoundMenuItem* button) {
  // A press while the options are open would act on the menu behind them, so it is dropped.
  if (!delegate || !button || delegate->getIsOptionsNodeActive() || !pressesAccepted) return;
  const std::string name = button->getButtonName();
  if (name == "play") {
    pressesAccepted = false;
    delegate->loadNewWorld("selectLocation");
  } else if (name == "garage") {
    delegate->setSelectedTruckNumber(1);
    delegate->loadNewWorld("garage");
  } else if (name == "leaderBoards") {
    // Without an activity the delegate's leaderboards are passed over: the game's own board opens
    // if the context has one, otherwise the records kept locally.
    if (!KestroGameActivityBridge::isAvailable()) {
      if (context->getOnlineBoard())
        showLeaderboard();
      else
        showLocalRecords(MenuLocalRecords::Page::Records);
      return;
    }
    delegate->showLeaderboards();
  } else if (name == "achievements") {
    if (!KestroGameActivityBridge::isAvailable()) {
      showLocalRecords(MenuLocalRecords::Page::Achievements);
      return;
    }
    delegate->updateLeaderboardServerWithOfflineData();
    delegate->showAchievements();
  } else if (name == "quit" && quitShown) {
    pressesAccepted = false;
    context->quitGame();
  } else if (name == "moreGames" && moreGamesShown) {
    // The Java side opens the page; without it (the desktop) the bridge does nothing.
    openURLJNI(kMoreGamesURL);
  } else if (name == "configure") {
    delegate->checkIfNewPlayerIsPlayingGame();
    delegate->setGamePaused(true);
    delegate->showOptionsNode(true);
    // Asked for only after showOptionsNode, which brings the options up. Passing this scene along
    // with the callback lets the destructor withdraw exactly that callback.
    if (OptionsNode* options = OptionsNode::getActive(*context)) {
      options->setCompletionCallback([this] { doneShowingConfigMenuCallback(); }, this);
      optionsWithOurCallback = options;
    }
    setMenuButtonsVisible(false);
  }
}

void MenuStartScene::showLeaderboard() {
  // Only one page may be open at a time, the leaderboard or the local records.
  if (leaderboard || localRecords) return;
  MenuLeaderboard::Hooks hooks;
  hooks.onClose = [this] {
    leaderboard = nullptr;
    setMenuButtonsVisible(true);
  };
  // Falls back to the local records, which need no connection.
  hooks.onUnreachable = [this] {
    context->showNotice("The leaderboard cannot be reached; your own records instead");
    showLocalRecords(MenuLocalRecords::Page::Records);
  };
  hooks.raceAgainst = [this](const std::string& runFile) { return context->raceAgainstRun(runFile); };
  hooks.click = menuscreens::buttonClick(context);
  // Kept in a local first, because the board may fail while it is being created and call
  // onUnreachable before returning. The member is set only when the page is really going to be
  // shown.
  engine::RefPtr<MenuLeaderboard> page(
      MenuLeaderboard::create(*context, MenuLeaderboard::raceTracks().front(), std::move(hooks)));
  // A board that went away at once has already handed over to the records.
  if (!page || page->getParent() || localRecords) return;
  leaderboard = page;
  addChild(leaderboard.get(), kLocalRecordsZ);
  setMenuButtonsVisible(false);
}

void MenuStartScene::showLocalRecords(MenuLocalRecords::Page page) {
  const KestroPlayerStats* stats = context->getPlayerStats();
  // Without player stats no page opens and the menu buttons stay as they are.
  if (localRecords || !stats) return;
  // The closing callback clears localRecords, and until then neither this page nor the leaderboard
  // can be opened again.
  localRecords = MenuLocalRecords::create(
      page, *stats,
      [this] {
        localRecords = nullptr;
        setMenuButtonsVisible(true);
      },
      menuscreens::buttonClick(context));
  if (!localRecords) return;
  addChild(localRecords.get(), kLocalRecordsZ);
  setMenuButtonsVisible(false);
}

// Undoes the "configure" press, which hid the buttons and paused the game.
void MenuStartScene::doneShowingConfigMenuCallback() {
  setMenuButtonsVisible(true);
  if (delegate) delegate->setGamePaused(false);
}
