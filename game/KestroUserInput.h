#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "hud/HUDFeedback.h"
#include "menus/KestroMenu.h"

class GameManagerDelegate;

// The touch pads, tilt and the HUD above them. Placeholder until input is built: it owns the HUD
// feedback and the menu coordinator and keeps what it is told.
class KestroUserInput : public engine::Layer {
public:
  static KestroUserInput* create();

  GameManagerDelegate* delegate = nullptr;
  void setup();
  HUDFeedback* getHudFeedback() const { return hudFeedback_.get(); }
  KestroMenu* getKestroMenu() const { return menu_.get(); }
  void showPauseMenu(bool show) { pauseMenuShown_ = show; }
  bool getIsPauseMenuShown() const { return pauseMenuShown_; }
  void showOptionsNode(bool show) { optionsShown_ = show; }
  bool getIsOptionsNodeActive() const { return optionsShown_; }
  void showFindTheStarLevelTip(bool) {}
  void showSelectLevelTitleSprite() {}
  void setTouchPadsEnabled(bool enabled) { touchPadsEnabled_ = enabled; }
  bool getTouchPadsEnabled() const { return touchPadsEnabled_; }
  void removeTheTitleSprite() {}
  void showGameTitleSprite() {}
  void showSelectVehicleTitleSprite() {}
  void showSelectLocationTitleSprite() {}
  void setLevelCashBonusAmount(long long amount) { levelCashBonusAmount_ = amount; }
  long long getLevelCashBonusAmount() const { return levelCashBonusAmount_; }

private:
  KestroUserInput() = default;
  engine::RefPtr<HUDFeedback> hudFeedback_;
  engine::RefPtr<KestroMenu> menu_;
  bool pauseMenuShown_ = false, optionsShown_ = false, touchPadsEnabled_ = false;
  long long levelCashBonusAmount_ = 0;
};
