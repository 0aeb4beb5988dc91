#pragma once

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"
#include "menus/MenuLockedNotice.h"

class GameManagerDelegate;
class SoundMenuItem;

// The ten levels of the chosen location as square buttons with track names, numbers and stars.
class MenuSelectLevel final : public engine::Node {
public:
  static constexpr int kLevelButtons = 10;

  static MenuSelectLevel* create();
  bool init() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the screen is shown; a screen built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  void showSelectLevelButtons(bool show);
  void destroyMenu();
  void allButtonsCallback(SoundMenuItem* button);
  void addLevelNumberToTopOfButtons();
  void addCashBonusTrackButtonDetails();
  void addBadgesToLevelSelectButtonsUpToLevelNumber(int level);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  MenuLockedNotice* getLockedNotice() const { return notice.get(); }
  bool getIsActive() const { return active; }
  // Where level button n (1 ... 10) comes to rest.
  static engine::Vec2 restingPosition(int button);

private:
  MenuSelectLevel() = default;
  void createButtons();
  void enableLevels();

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons;
  // Says why a locked button does not open; above the buttons.
  engine::RefPtr<MenuLockedNotice> notice;
  static constexpr int kNoticeZ = 20000;
  int highestLevel = 0;
  bool active = false;
};
