#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"
#include "menus/MenuLeaderboard.h"
#include "menus/MenuLocalRecords.h"

class GameManagerDelegate;
class OptionsNode;
class SoundMenuItem;

// The main menu: a large play button at the right and a column of small buttons at the left.
class MenuStartScene final : public engine::Node {
public:
  static MenuStartScene* create();
  bool init() override;
  ~MenuStartScene() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the menu is shown; a screen built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  // Showing builds the buttons once and slides them in; hiding hides them.
  void showMenu(bool show);
  void initializeMenu();
  void animateMenuIntoView();
  void setMenuButtonsVisible(bool visible);
  void setMenuButtonsEnabled(bool enabled);
  void allButtonsCallback(SoundMenuItem* button);
  void doneShowingConfigMenuCallback();

  engine::Dictionary* getButtons() const { return buttons.get(); }
  bool getPressesAccepted() const { return pressesAccepted; }
  float getSmallButtonScale() const { return smallButtonScale; }
  MenuLocalRecords* getLocalRecords() const { return localRecords.get(); }
  MenuLeaderboard* getLeaderboard() const { return leaderboard.get(); }

  // The page the more-games button opens.
  static constexpr const char* kMoreGamesURL = "https://kestro.example.org/more-games";

private:
  MenuStartScene() = default;
  void createButtons();
  void showLocalRecords(MenuLocalRecords::Page page);
  void showLeaderboard();

  struct Placement {
    const char* name;
    const char* actionKey;
    engine::Vec2 rest, start;
    float scale = 1.0f;
  };

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons, actions;
  bool pressesAccepted = true;
  float smallButtonScale = 1.0f;
  Placement placements[6]{};
  bool quitShown = false;
  engine::RefPtr<MenuLocalRecords> localRecords;
  engine::RefPtr<MenuLeaderboard> leaderboard;
  // The options panel last opened from here, which may still hold our completion callback.
  engine::RefPtr<OptionsNode> optionsWithOurCallback;
  static constexpr int kLocalRecordsZ = 20000;
  bool moreGamesShown = true;
};
