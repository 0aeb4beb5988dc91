#pragma once

#include <functional>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"
#include "menus/MenuLockedNotice.h"

namespace engine {
class Action;
}
class GameManagerDelegate;
class SoundMenuItem;

// The three locations as pictures; choosing an open one zooms it to fill the window and then runs
// the action that opens the level selection. A square button beside them opens the player's own
// tracks.
class MenuSelectLocation final : public engine::Node {
public:
  static MenuSelectLocation* create();
  bool init() override;
  ~MenuSelectLocation() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the screen is shown; a screen built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  void showSelectLocationButtons(bool show);
  void setShowSelectLevelFunctionAction(engine::Action* action);
  // What the "tracks" button (the player's own tracks) opens.
  void setShowMyTracksAction(std::function<void()> action) { showMyTracksAction = std::move(action); }
  void allButtonsCallback(SoundMenuItem* button);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  // The frame around each location's picture is the button's child of this tag.
  static constexpr int kFrameTag = 4102;
  MenuLockedNotice* getLockedNotice() const { return notice.get(); }
  bool getIsActive() const { return active; }
  float getLocationButtonScale() const { return locationButtonScale; }

private:
  MenuSelectLocation() = default;
  void createButtons();

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons;
  // Says why a locked button does not open; above the buttons.
  engine::RefPtr<MenuLockedNotice> notice;
  static constexpr int kNoticeZ = 20000;
  engine::RefPtr<engine::Action> showSelectLevelAction;
  std::function<void()> showMyTracksAction;
  float locationButtonScale = 1.0f;
  bool active = false;
};
