#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "menus/FinishLineStats.h"

// The menu coordinator. Placeholder until the screens are built: it remembers what is asked to show.
class KestroMenu : public engine::Node {
public:
  static KestroMenu* create();
  void destroyMainMenu() { mainMenuShown_ = false; }
  void destroySubMenus() {}
  void showMainMenu(bool show) { mainMenuShown_ = show; }
  void showSelectVehicleButtons(bool show) { selectVehicleShown_ = show; }
  void showSelectLocationButtons(bool show) { selectLocationShown_ = show; }
  void showSelectLevelButtons(bool) {}
  void showUpgradeTruckButton(bool show) { upgradeShown_ = show; }
  // Waits for the pause menu: remembers whether it is asked to show.
  void showPauseMenu(bool show) { pauseMenuShown_ = show; }
  bool getIsPauseMenuShown() const { return pauseMenuShown_; }
  bool getIsMainMenuShown() const { return mainMenuShown_; }
  FinishLineStats* getFinishLineStats();
  void showFinishLineStats(bool show) { finishLineShown_ = show; }
  bool getIsFinishLineStatsShown() const { return finishLineShown_; }
  void showVehcileCrashedStuff(bool show) { crashPanelShown_ = show; }
  bool getIsCrashPanelShown() const { return crashPanelShown_; }
  void destroyFinishLineAndPauseMenu() {
    finishLineStats_.reset();
    finishLineShown_ = pauseMenuShown_ = false;
  }
  bool getIsUpgradeTruckButtonShown() const { return upgradeShown_; }

private:
  KestroMenu() = default;
  engine::RefPtr<FinishLineStats> finishLineStats_;
  bool finishLineShown_ = false, crashPanelShown_ = false;
  bool mainMenuShown_ = false, selectVehicleShown_ = false, selectLocationShown_ = false, upgradeShown_ = false,
       pauseMenuShown_ = false;
};
