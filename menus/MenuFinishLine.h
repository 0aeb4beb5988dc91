#pragma once

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"

class FinishLineStats;
class GameManagerDelegate;
class OptionsNode;
class SoundMenuItem;

// Owns the results panel, slides it in at the finish and puts its five buttons on it.
class MenuFinishLine final : public engine::Node {
public:
  static MenuFinishLine* create();
  bool init() override;
  ~MenuFinishLine() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the panel is built; a menu built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  // Builds the panel (hidden, outside the window) once until destroyMenu().
  void initializeFinishLineStats();
  void showFinishLineStats(bool show);
  FinishLineStats* getFinishLineStats() const;
  bool isShowingFinishLineStats() const { return showing; }
  void setupButtons();
  void setMenuButtonsEnabled(bool enabled);
  void optionsMenuOnExit(OptionsNode* optionsNode);
  void destroyMenu();
  void allButtonsCallback(SoundMenuItem* button);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  bool getPressesAccepted() const { return pressesAccepted; }
  engine::Vec2 getShownPosition() const { return shownPosition; }
  engine::Vec2 getHiddenPosition() const { return hiddenPosition; }

private:
  void keepClearOfTheRaceStats(const FinishLineStats& panel);
  MenuFinishLine() = default;
  engine::Node* hudLayer() const;
  void hideTheRaceMap();

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons, actions;
  bool pressesAccepted = true;
  bool showing = false;
  bool built = false;
  engine::Vec2 shownPosition, hiddenPosition;
  // The options panel last opened from here, which may still hold our completion callback.
  engine::RefPtr<OptionsNode> optionsWithOurCallback;
};
