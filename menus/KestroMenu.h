#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "menus/MenuFocus.h"

class FinishLineStats;
class GameManagerDelegate;
class MenuContext;
class MenuFinishLine;
class MenuGarage;
class MenuMyTracks;
class MenuRacingPause;
class MenuSelectLevel;
class MenuSelectLocation;
class MenuStartScene;

// Creates, shows, hides and destroys the menu screens for the game manager; holds at most one of
// each. A screen exists from its first show until it is hidden and is made anew the next time.
class KestroMenu final : public engine::Node {
public:
  static KestroMenu* create();
  bool init() override;
  ~KestroMenu() override;

  // The screens act on the game through the delegate and reach the rest of it (sound, HUD,
  // preferences) through the context; both are handed in between create() and setup(), and
  // setting up without a context is a programmer error that asserts.
  void setDelegate(GameManagerDelegate* delegate) { delegate_ = delegate; }
  GameManagerDelegate* getDelegate() const { return delegate_; }
  // Also hands it to the screens there are.
  void setContext(MenuContext* context);
  void setup();

  void showMainMenu(bool show);
  void destroyMainMenu();
  void showSelectVehicleButtons(bool show);
  void showUpgradeTruckButton(bool show);
  void showSelectLocationButtons(bool show);
  void showSelectLevelButtons(bool show);
  void slideInShowSelectLevelButtons();
  // The player's own tracks, opened from the location choice in its place.
  void showMyTracks(bool show);
  // Race modes only.
  void showPauseMenu(bool show);
  // The crash panel; its line says how the race ended, and the end of a replay has no smoke.
  void showVehicleCrashedStuff(bool show, const std::string& title = "Wrecked", bool withSmoke = true);
  void destroyRacingPauseMenu();
  void createFinishLineStats();
  // The results panel, or null outside a race.
  FinishLineStats* getFinishLineStats() const;
  void showFinishLineStats(bool show);
  void destroyFinishLineAndPauseMenu();
  void setLevelFrontFlipCount(std::string count);
  void setLevelBackFlipCount(std::string count);
  void setAllTimeFrontFlipCount(std::string count);
  void setAllTimeBackFlipCount(std::string count);
  // First step of every world load; leaves only the garage menu.
  void destroySubMenus();
  // The back key outside a race: presses the back button of the screen on top (the records panel,
  // the level, track or location choice, the garage). False when that screen has none.
  bool goBack();
  // Where the keys' focus may go: the screen on top (a panel over a screen first) and the button
  // a first key lands on. Nothing in a race under way, whose keys drive.
  MenuFocus::Scope getFocusScope() const;

  MenuStartScene* getStartScene() const { return startScene.get(); }
  MenuGarage* getGarageMenu() const { return garageMenu.get(); }
  MenuSelectLocation* getSelectLocationMenu() const { return selectLocationMenu.get(); }
  MenuSelectLevel* getSelectLevelMenu() const { return selectLevelMenu.get(); }
  MenuMyTracks* getMyTracksMenu() const { return myTracksMenu.get(); }
  MenuFinishLine* getFinishLineMenu() const { return finishLineMenu.get(); }
  MenuRacingPause* getRacingPauseMenu() const { return racingPauseMenu.get(); }
  // The pause column is up.
  bool getIsPauseMenuShown() const;
  bool getIsFinishLineStatsShown() const;
  bool getIsCrashPanelShown() const;

private:
  KestroMenu() = default;
  template <class Screen>
  void dropScreen(engine::RefPtr<Screen>& screen);
  template <class Screen>
  void prepareScreen(Screen& screen);
  MenuContext& context() const;

  GameManagerDelegate* delegate_ = nullptr;
  MenuContext* context_ = nullptr;
  engine::RefPtr<MenuStartScene> startScene;
  engine::RefPtr<MenuGarage> garageMenu;
  engine::RefPtr<MenuSelectLocation> selectLocationMenu;
  engine::RefPtr<MenuSelectLevel> selectLevelMenu;
  engine::RefPtr<MenuMyTracks> myTracksMenu;
  engine::RefPtr<MenuFinishLine> finishLineMenu;
  engine::RefPtr<MenuRacingPause> racingPauseMenu;
};
