/*
 * Makes the menu screens on demand as children of one node and passes show, hide and back requests
 * on to them. A show call makes a missing screen, hands it the delegate and context through
 * prepareScreen, adds it at its depth and tells it to show. The screen pointers are the shared
 * state: a non-null one means the screen exists, and goBack, getFocusScope and destroySubMenus
 * decide by them. Delegate and context have to be set before the first show. The first
 * showPauseMenu of a race also builds the results panel that the flip setters write into.
 */
#include "menus/KestroMenu.h"

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "interfaces/MenuContext.h"
#include "menus/FinishLineStats.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuGarage.h"
#include "menus/MenuLocalRecords.h"
#include "menus/MenuMyTracks.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/SoundMenuItem.h"

namespace {

// Depths among this node's children, higher drawn later: the level choice (200) covers the
// location choice (100), and the pause menu (2500) covers the finish-line menu (1000). The garage
// is added without a depth of its own.
constexpr int kStartSceneZ = 3000;
constexpr int kSelectLocationZ = 100;
constexpr int kSelectLevelZ = 200;
constexpr int kFinishLineZ = 1000;
constexpr int kRacingPauseZ = 2500;

void setLabelText(engine::Label* label, const std::string& text) {
  if (label) label->setString(text);
}

}  // namespace

KestroMenu* KestroMenu::create() {
  auto* menu = new KestroMenu();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

// Defined here because the header only forward-declares the screen classes, and releasing the
// RefPtr members needs their full types.
KestroMenu::~KestroMenu() = default;

bool KestroMenu::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0, 0});
  return true;
}

// A null context is stored but not passed on, as the screens take a reference: those that exist
// keep the one they had.
void KestroMenu::setContext(MenuContext* context) {
  context_ = context;
  if (!context) return;
  if (startScene) startScene->setContext(*context);
  if (garageMenu) garageMenu->setContext(*context);
  if (selectLocationMenu) selectLocationMenu->setContext(*context);
  if (selectLevelMenu) selectLevelMenu->setContext(*context);
  if (myTracksMenu) myTracksMenu->setContext(*context);
  if (finishLineMenu) finishLineMenu->setContext(*context);
  if (racingPauseMenu) racingPauseMenu->setContext(*context);
}

void KestroMenu::setup() {
  ENGINE_ASSERT(context_, "the menu coordinator was set up without a context: call setContext first");
}

// If execution gets past the assert, the neutral context stands in, so callers can use the
// reference without a null check.
MenuContext& KestroMenu::context() const {
  ENGINE_ASSERT(context_, "the menu coordinator was set up without a context: call setContext first");
  return context_ ? *context_ : MenuContext::neutral();
}

// Runs once per screen, before addChild. The delegate is handed over here alone, so a later
// setDelegate does not reach screens that already exist; setContext does.
template <class Screen>
void KestroMenu::prepareScreen(Screen& screen) {
  screen.setDelegate(getDelegate());
  screen.setContext(context());
}

template <class Screen>
void KestroMenu::dropScreen(engine::RefPtr<Screen>& screen) {
  // Cleared before removal: the screen may be inside its own press handler.
  engine::RefPtr<Screen> keep = std::move(screen);
  // Set explicitly so that the member reads as null during removeChild, whatever the move left in
  // it; keep holds the screen alive until this function returns.
  screen = nullptr;
  if (keep && keep->getParent() == this) removeChild(keep.get(), true);
}

// Start screen -----------------------------------------------------------------------------------

void KestroMenu::showMainMenu(bool show) {
  // Hiding keeps the start screen for the next show, unlike the garage, location, level and track
  // screens, which are dropped when hidden. destroyMainMenu is what lets it go.
  if (!show) {
    if (startScene) startScene->showMenu(false);
    return;
  }
  if (!startScene) {
    startScene = MenuStartScene::create();
    if (!startScene) return;
    prepareScreen(*startScene);
    addChild(startScene.get(), kStartSceneZ);
  }
  startScene->showMenu(true);
}

void KestroMenu::destroyMainMenu() {
  if (!startScene) return;
  startScene->showMenu(false);
  dropScreen(startScene);
}

// Garage -------------------------------------------------------------------------------------------

void KestroMenu::showSelectVehicleButtons(bool show) {
  if (!show) {
    // Hiding a screen that does not exist does nothing, so callers may hide twice.
    if (!garageMenu) return;
    garageMenu->showSelectVehicleButtons(false);
    dropScreen(garageMenu);
    return;
  }
  if (!garageMenu) {
    garageMenu = MenuGarage::create();
    if (!garageMenu) return;
    prepareScreen(*garageMenu);
    addChild(garageMenu.get());
  }
  garageMenu->showSelectVehicleButtons(true);
}

void KestroMenu::showUpgradeTruckButton(bool show) {
  if (garageMenu) garageMenu->showUpgradeTruckButton(show);
}

// Location and level -----------------------------------------------------------------------------

void KestroMenu::showSelectLocationButtons(bool show) {
  if (!show) {
    if (!selectLocationMenu) return;
    selectLocationMenu->showSelectLocationButtons(false);
    dropScreen(selectLocationMenu);
    return;
  }
  if (!selectLocationMenu) {
    selectLocationMenu = MenuSelectLocation::create();
    if (!selectLocationMenu) return;
    prepareScreen(*selectLocationMenu);
    addChild(selectLocationMenu.get(), kSelectLocationZ);
  }
  // The coordinator outlives the location screen that holds this.
  selectLocationMenu->setShowSelectLevelFunctionAction(
      engine::CallFunc::create([this] { slideInShowSelectLevelButtons(); }));
  // The location choice is dropped before the tracks open, so the two are not held together. The
  // level choice instead opens above the location choice, which stays in place here.
  selectLocationMenu->setShowMyTracksAction([this] {
    showSelectLocationButtons(false);
    showMyTracks(true);
  });
  selectLocationMenu->showSelectLocationButtons(true);
}

void KestroMenu::showSelectLevelButtons(bool show) {
  if (!show) {
    if (!selectLevelMenu) return;
    selectLevelMenu->showSelectLevelButtons(false);
    dropScreen(selectLevelMenu);
    return;
  }
  // An existing screen is reused, so a second show makes no duplicate and just repeats the show
  // call below.
  if (!selectLevelMenu) {
    selectLevelMenu = MenuSelectLevel::create();
    if (!selectLevelMenu) return;
    prepareScreen(*selectLevelMenu);
    addChild(selectLevelMenu.get(), kSelectLevelZ);
  }
  selectLevelMenu->showSelectLevelButtons(true);
}

void KestroMenu::showMyTracks(bool show) {
  if (!show) {
    if (!myTracksMenu) return;
    myTracksMenu->showMyTracks(false);
    dropScreen(myTracksMenu);
    return;
  }
  if (!myTracksMenu) {
    myTracksMenu = MenuMyTracks::create();
    if (!myTracksMenu) return;
    prepareScreen(*myTracksMenu);
    addChild(myTracksMenu.get(), kSelectLevelZ);
  }
  // Going back prefers the delegate, which brings up the location choice along with its title;
  // without a delegate this node shows the bare screen itself.
  myTracksMenu->setBackAction([this] {
    showMyTracks(false);
    if (GameManagerDelegate* delegate = getDelegate())
      delegate->showSelectLocationButtons(true);  // with its title
    else
      showSelectLocationButtons(true);
  });
  myTracksMenu->showMyTracks(true);
  if (GameManagerDelegate* delegate = getDelegate()) delegate->showSelectLevelTitleSprite();
}

void KestroMenu::slideInShowSelectLevelButtons() {
  showSelectLevelButtons(true);
  if (GameManagerDelegate* delegate = getDelegate()) delegate->showSelectLevelTitleSprite();
}

// Race ---------------------------------------------------------------------------------------------

void KestroMenu::showPauseMenu(bool show) {
  // Without a delegate the mode is unknown, so nothing is shown or made.
  GameManagerDelegate* delegate = getDelegate();
  if (!delegate) return;
  const int mode = delegate->getGameMode();
  if (!isRaceMode(mode)) return;
  // This happens even when show is false: the first call of a race may ask for a hidden menu and
  // still builds both it and the results panel, so the panel's labels exist before the finish.
  if (!racingPauseMenu) {
    racingPauseMenu = MenuRacingPause::create();
    if (!racingPauseMenu) return;
    prepareScreen(*racingPauseMenu);
    addChild(racingPauseMenu.get(), kRacingPauseZ);
    createFinishLineStats();
  }
  racingPauseMenu->showMenu(show);
  // The timer is turned on whether the menu is being shown or hidden; a cash-bonus level is left
  // out.
  if (!context().getIsCashBonusLevel()) delegate->setRaceTimerVisible(true);
}

void KestroMenu::showVehicleCrashedStuff(bool show, const std::string& title, bool withSmoke) {
  if (racingPauseMenu) racingPauseMenu->showVehicleCrashedStuff(show, title, withSmoke);
}

void KestroMenu::destroyRacingPauseMenu() {
  if (!racingPauseMenu) return;
  racingPauseMenu->destroyMenu();
  dropScreen(racingPauseMenu);
}

// May be called repeatedly: the menu is made once, and initializeFinishLineStats returns early
// while its panel is built. After the panel has slid out and been destroyed, the same menu object
// builds a new one here.
void KestroMenu::createFinishLineStats() {
  if (!finishLineMenu) {
    finishLineMenu = MenuFinishLine::create();
    if (!finishLineMenu) return;
    prepareScreen(*finishLineMenu);
    addChild(finishLineMenu.get(), kFinishLineZ);
  }
  finishLineMenu->initializeFinishLineStats();
}

FinishLineStats* KestroMenu::getFinishLineStats() const {
  return finishLineMenu ? finishLineMenu->getFinishLineStats() : nullptr;
}

// The pause menu goes in both cases, since the race is over once results are shown or dismissed.
// The finish-line menu itself stays held; its panel is removed by its own slide-out.
void KestroMenu::showFinishLineStats(bool show) {
  if (finishLineMenu) finishLineMenu->showFinishLineStats(show);
  destroyRacingPauseMenu();
}

// Removes both race screens at once, with no slide-out, unlike showFinishLineStats(false).
void KestroMenu::destroyFinishLineAndPauseMenu() {
  destroyRacingPauseMenu();
  if (!finishLineMenu) return;
  finishLineMenu->destroyMenu();
  dropScreen(finishLineMenu);
}

// The four flip setters drop the text when there is no results panel, so a count set before
// createFinishLineStats is not remembered.
void KestroMenu::setLevelFrontFlipCount(std::string count) {
  if (FinishLineStats* stats = getFinishLineStats()) setLabelText(stats->getTrackFrontFlips(), count);
}
void KestroMenu::setLevelBackFlipCount(std::string count) {
  if (FinishLineStats* stats = getFinishLineStats()) setLabelText(stats->getTrackBackFlips(), count);
}
void KestroMenu::setAllTimeFrontFlipCount(std::string count) {
  if (FinishLineStats* stats = getFinishLineStats()) setLabelText(stats->getTotalFrontFlips(), count);
}
void KestroMenu::setAllTimeBackFlipCount(std::string count) {
  if (FinishLineStats* stats = getFinishLineStats()) setLabelText(stats->getTotalBackFlips(), count);
}

// World loads --------------------------------------------------------------------------------------

void KestroMenu::destroySubMenus() {
  // The checks matter most for the pause menu, as showPauseMenu(false) would otherwise make one in
  // a race mode. Hiding the results already destroys the pause menu, so its line does something
  // only when there was no finish-line menu.
  if (selectLocationMenu) showSelectLocationButtons(false);
  if (selectLevelMenu) showSelectLevelButtons(false);
  if (myTracksMenu) showMyTracks(false);
  if (finishLineMenu) showFinishLineStats(false);
  if (racingPauseMenu) showPauseMenu(false);
  if (startScene) destroyMainMenu();
}

bool KestroMenu::getIsPauseMenuShown() const { return racingPauseMenu && racingPauseMenu->getIsMenuShown(); }

bool KestroMenu::getIsFinishLineStatsShown() const {
  return finishLineMenu && finishLineMenu->isShowingFinishLineStats();
}

bool KestroMenu::getIsCrashPanelShown() const { return racingPauseMenu && racingPauseMenu->getIsCrashPanelShown(); }

// The first screen found decides, top one first, and its result is returned even when false. With
// the level choice open over the location choice, a disabled "back" button gives false and does
// not fall through to the location's "menu" button.
bool KestroMenu::goBack() {
  // Only a button the player could press now: shown, with every parent shown, and enabled.
  auto press = [](const engine::Dictionary* registry, const char* name) {
    SoundMenuItem* button = registry ? SoundMenuItem::getSoundMenuItemByName(name, registry) : nullptr;
    if (!button || !button->isEnabled()) return false;
    for (const engine::Node* node = button; node; node = node->getParent())
      if (!node->isVisible()) return false;
    // Activating the button may drop the screen that owns it, so it is held until the press is
    // over.
    engine::RefPtr<SoundMenuItem> keep(button);
    button->activate();
    return true;
  };
  if (startScene && startScene->getLocalRecords()) return press(startScene->getLocalRecords()->getButtons(), "exit");
  if (startScene && startScene->getLeaderboard()) return press(startScene->getLeaderboard()->getButtons(), "exit");
  if (selectLevelMenu) return press(selectLevelMenu->getButtons(), "back");
  if (myTracksMenu) return press(myTracksMenu->getButtons(), "back");
  if (selectLocationMenu) return press(selectLocationMenu->getButtons(), "menu");
  if (garageMenu) return press(garageMenu->getButtons(), "menu");
  return false;
}

MenuFocus::Scope KestroMenu::getFocusScope() const {
  if (startScene && startScene->getLocalRecords()) return {startScene->getLocalRecords(), "exit"};
  // Within the pause menu the leave question comes first, then the pause column, then the crash
  // panel, so focus goes to the question while it is being asked. If none is up, the search goes
  // on below.
  if (racingPauseMenu) {
    if (engine::Node* question = racingPauseMenu->getLeaveQuestion()) return {question, "leaveNo"};
    if (racingPauseMenu->getIsMenuShown()) return {racingPauseMenu.get(), "play"};
    if (racingPauseMenu->getIsCrashPanelShown()) return {racingPauseMenu.get(), "redo"};
  }
  // The results panel stands on the HUD layer, away from its menu.
  if (finishLineMenu && finishLineMenu->isShowingFinishLineStats())
    return {finishLineMenu->getFinishLineStats(), "play"};
  // The game mode picks among screens that may exist together: in GameModeSelectLocation with both
  // the level and location choices alive, focus goes to "1" on the level choice.
  switch (context().getGameMode()) {
    case GameModeMainMenu:
      if (startScene) return {startScene.get(), "play"};
      break;
    case GameModeGarage:
      if (garageMenu) return {garageMenu.get(), "selectLocation"};
      break;
    case GameModeSelectLocation:
      if (selectLevelMenu) return {selectLevelMenu.get(), "1"};
      if (myTracksMenu) return {myTracksMenu.get(), ""};
      if (selectLocationMenu) return {selectLocationMenu.get(), "m1"};
      break;
    default:
      break;
  }
  return {};
}
