#pragma once

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"

class GameManagerDelegate;
class SoundMenuItem;

// The garage overlay: eight truck buttons, a play button on to the location selection, a back
// button, and a lock panel with the balance a truck that may not be driven yet needs.
class MenuGarage final : public engine::Node {
public:
  static constexpr float kButtonScale = 1.2f;

  static MenuGarage* create();
  bool init() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the screen is shown; a screen built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  void showSelectVehicleButtons(bool show);
  void setSelectVehicleButtonsEnabled(bool enabled);
  void showUpgradeTruckButton(bool show);
  void allButtonsCallback(SoundMenuItem* button);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  engine::Dictionary* getActions() const { return actions.get(); }
  bool getIsGarageActive() const { return garageActive; }
  bool getIsUpgradePanelShown() const { return upgradePanelShown; }

private:
  MenuGarage() = default;
  void createContainer();
  void createLockPanel();
  void placeLockPanel();
  void createPlayButton();

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons, actions;
  bool garageActive = false;
  bool upgradePanelShown = false;
};
