#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"

namespace engine {
class Label;
class ParticleSystem;
}  // namespace engine
class GameManagerDelegate;
class SoundMenuItem;

// The race's pause button, the column shown while paused (resume, options, garage, main menu,
// retry) and the crash panel (a line saying how the race ended, falling smoke, retry and main
// menu).
class MenuRacingPause final : public engine::Node {
public:
  static MenuRacingPause* create();
  bool init() override;
  ~MenuRacingPause() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  // Before the menu is shown; a screen built alone speaks to the neutral context.
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  void showMenu(bool show);
  void initializeMenu();
  void setMenuVisible(bool visible);
  // The line says how the race ended ("Wrecked", "Time's up"); the end of a replay has no smoke.
  void showVehicleCrashedStuff(bool show, const std::string& title = "Wrecked", bool withSmoke = true);
  void destroyMenu();
  void allButtonsCallback(SoundMenuItem* button);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  bool getPressesAccepted() const { return pressesAccepted; }
  float getButtonScale() const { return buttonScale; }
  // Column place k (0 at the bottom ... 4 at the top).
  engine::Vec2 getColumnPosition(int k) const { return column[k < 0 ? 0 : (k > 4 ? 4 : k)]; }
  bool getIsMenuShown() const { return menuShown; }
  bool getIsCrashPanelShown() const { return crashShown; }
  // Leaving (or restarting) a race from the pause column asks first; the question's buttons are
  // "leaveYes" and "leaveNo" in the registry.
  bool getIsLeaveQuestionShown() const { return leaveQuestion != nullptr; }
  engine::Node* getLeaveQuestion() const { return leaveQuestion.get(); }
  // Takes the question away as "no" does; false when none was shown.
  bool cancelLeaveQuestion();
  engine::ParticleSystem* getSmoke() const { return smoke.get(); }
  engine::Label* getCrashTitle() const { return crashTitle.get(); }
  // The smoke definition for a window this wide.
  static std::string smokeFileForWindowWidth(float width);

private:
  MenuRacingPause() = default;
  void buildMenu();
  void askBeforeLeaving(const std::string& button);
  void dropLeaveQuestion();
  void layOutColumn();
  void showCrashTitle(const std::string& title);

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  engine::RefPtr<engine::Dictionary> buttons, actions;
  engine::RefPtr<engine::ParticleSystem> smoke;
  engine::RefPtr<engine::Label> crashTitle;
  engine::RefPtr<engine::Node> leaveQuestion;
  std::string leaveButton;  // the column's button the question is about
  bool pressesAccepted = true;
  bool menuShown = false;
  bool crashShown = false;
  float buttonScale = 1.0f;
  float builtForHeight = 0;  // the window height buttonScale is for
  engine::Vec2 column[5];
};
