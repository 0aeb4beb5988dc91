#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// On the desktop there are no pads to see: a new player's first race shows the keys that drive the
// truck, on the game's tip panel, for a few seconds. It lives on the running scene above the game.
class DesktopKeysHint : public engine::Node {
public:
  static constexpr float kShowSeconds = 6.0f;  // the countdown and the first seconds of driving

  static DesktopKeysHint* create();
  // Adds a hint to the running scene, where it waits for the first race.
  static DesktopKeysHint* attachToRunningScene();

  void update(float dt) override;
  bool isShowing() const { return state_ == State::Showing; }
  bool isDone() const { return state_ == State::Done; }
  // The panel while it shows, or null.
  engine::Node* getPanel() const { return panel_.get(); }

private:
  bool init() override;
  void show();
  void hide();

  enum class State { Waiting, Showing, Done };
  State state_ = State::Waiting;
  float shownFor_ = 0;
  engine::RefPtr<engine::Node> panel_;
};
