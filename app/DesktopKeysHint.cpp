/*
 * Shows a panel of key names once, during a new player's first race. update moves the state from
 * Waiting to Showing to Done and never back: it waits for a race, asks whether the player has
 * finished one before, and calls show or gives up. While the panel is up, it counts unpaused time
 * until hide removes it.
 */
#include "app/DesktopKeysHint.h"

#include <algorithm>

#include "engine/platform/Director.h"
#include "engine/platform/KeyNames.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenFit.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "interfaces/GameMode.h"
#include "menus/SoundMenuItem.h"

namespace {

constexpr int kHintZ = 10000;  // above the game and its menus

}  // namespace

DesktopKeysHint* DesktopKeysHint::create() {
  auto* hint = new DesktopKeysHint();
  return engine::autoreleaseIfInitialised(hint, hint->init());
}

// Returns null when no scene is running. The scene owns the hint as its child, so the pointer is
// good only while the hint stays there.
DesktopKeysHint* DesktopKeysHint::attachToRunningScene() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  DesktopKeysHint* hint = scene ? create() : nullptr;
  if (hint) scene->addChild(hint, kHintZ);
  return hint;
}

bool DesktopKeysHint::init() {
  scheduleUpdate();
  return true;
}

void DesktopKeysHint::update(float dt) {
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager || state_ == State::Done) return;
  const bool racing = isRaceMode(manager->getGameMode());
  if (state_ == State::Waiting) {
    if (!racing) return;
    // Only a player who has never finished a race is new to the keys.
    const long long races = manager->getKestroPlayerStats()->getScoreForGameObjectNamed("TOTAL_RACE_COUNT");
    // Decided at the first race seen: with one finished race on record the hint is done without
    // ever building a panel.
    if (races > 0) {
      state_ = State::Done;
      return;
    }
    show();
    return;
  }
  // The pause column and the options panel stand where the keys are; paused time does not count.
  const bool paused = manager->getIsGamePaused();
  if (panel_) panel_->setVisible(!paused);
  // Only visible time is added, so a pause after 2 seconds leaves 4 of the 6 for afterwards.
  if (!paused) shownFor_ += dt;
  // A race that is over (wrecked, finished, its bank found) has its own panel where the keys were.
  if (!racing || !manager->getIsRaceInProgress() || shownFor_ >= kShowSeconds) hide();
}

// Builds the panel from the key bindings as they are now; keys changed while it is up do not alter
// it.
void DesktopKeysHint::show() {
  state_ = State::Showing;
  shownFor_ = 0;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  engine::Node* panel = SoundMenuItem::spriteForPicture("blankPanel.png");
  if (!panel) {
    // Without the picture an empty node of fixed size takes its place, so the text is still laid
    // out and shown.
    panel = engine::Node::create();
    panel->setContentSize({400, 128});
  }
  const engine::Size size = panel->getContentSize();
  // At most 1.3 times its size and at most 60% of the window's width. For a panel 400 wide, a
  // window of 960 allows 1.44 and so gives 1.3, while one of 800 gives 1.2. The inner max keeps a
  // zero width from dividing.
  panel->setScale(std::min(1.3f, 0.6f * win.width / std::max(1.0f, size.width)));
  panel->setPosition({win.width * 0.5f, win.height * 0.35f});
  addChild(panel);
  panel_ = panel;

  struct Line {
    const char* keys;
    const char* what;
    float y;
  };
  // The player's own keys, as the options' key page set them.
  KestroGameManager* manager = KestroGameManager::getInstance();
  const engine::KeyBindings& keys = manager && manager->getKestroUserInput()
                                        ? manager->getKestroUserInput()->getKeyBindings()
                                        : engine::KeyBindings::defaults();
  // Joins the keys bound to an action, skipping empty slots, and ends with the fixed key if one is
  // given. Slots holding P and an empty code with "ESC" as last give "P  or  ESC"; with nothing
  // bound, "ESC" stands alone.
  const auto either = [&keys](engine::KeyAction action, const char* last) {
    std::string text;
    for (int slot = 0; slot < engine::KeyBindings::kSlots; ++slot) {
      const std::string& code = keys.getKey(action, slot);
      if (code.empty()) continue;
      text += (text.empty() ? "" : "  or  ") + engine::KeyNames::label(code);
    }
    if (*last) text += (text.empty() ? "" : "  or  ") + std::string(last);
    return text;
  };
  // Left and right are paired slot by slot, with "-" for a side that has no key; a slot with
  // neither side is left out.
  std::string lean;
  for (int slot = 0; slot < engine::KeyBindings::kSlots; ++slot) {
    const std::string& left = keys.getKey(engine::KeyAction::LeanLeft, slot);
    const std::string& right = keys.getKey(engine::KeyAction::LeanRight, slot);
    if (left.empty() && right.empty()) continue;
    const std::string pair = (left.empty() ? "-" : engine::KeyNames::label(left)) + " / " +
                             (right.empty() ? "-" : engine::KeyNames::label(right));
    lean += (lean.empty() ? "" : "  or  ") + pair;
  }
  // These strings must live until the labels are made, since the table below holds only pointers
  // into them.
  const std::string gas = either(engine::KeyAction::Gas, ""), brake = either(engine::KeyAction::Brake, ""),
                    pause = either(engine::KeyAction::Pause, "ESC");
  const Line lines[] = {{gas.c_str(), "GAS", 0.78f},
                        {brake.c_str(), "BRAKE", 0.59f},
                        {lean.c_str(), "LEAN", 0.40f},
                        {pause.c_str(), "PAUSE", 0.21f}};
  for (const Line& line : lines) {
    for (int column = 0; column < 2; ++column) {
      engine::Label* label = engine::ScreenFit::createBMFLabel(column == 0 ? line.keys : line.what, "whiteFont");
      if (!label) continue;
      label->setScale(0.36f);
      label->setColor(column == 0 ? engine::Color3B{255, 255, 255} : engine::Color3B{255, 204, 51});
      // Keys end at 62% of the panel's width and their meanings start at 68%, so the gap stays in
      // place however long the key names are.
      label->setAnchorPoint({column == 0 ? 1.0f : 0.0f, 0.5f});
      label->setPosition({size.width * (column == 0 ? 0.62f : 0.68f), size.height * line.y});
      panel->addChild(label, 1);
    }
  }
}

// The update is unscheduled as well, so the finished hint stays in the scene but costs no further
// work per frame.
void DesktopKeysHint::hide() {
  state_ = State::Done;
  if (panel_) panel_->removeFromParentAndCleanup(true);
  panel_.reset();
  unscheduleUpdate();
}
