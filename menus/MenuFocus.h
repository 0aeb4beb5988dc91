#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/EventListener.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/Node.h"

class SoundMenuItem;
class SliderControl;

// The keys' and gamepad's place among the buttons of the screen on top. It shows only once a key
// or pad has been used and goes when a finger or the mouse touches the screen. Arrows move it to
// the nearest button that way; a press works the button as a tap does. While a key is in use it
// follows the screens: when its button goes (a new screen), it settles on the new screen's first.
class MenuFocus final : public engine::Node {
public:
  // Where the focus may go now: the buttons under `root` that can be pressed, and the one a first
  // key lands on (else the first in reading order). A null root: no menu takes keys now.
  struct Scope {
    engine::Node* root = nullptr;
    std::string preferred;
  };
  using ScopeFinder = std::function<Scope()>;

  static MenuFocus* create(ScopeFinder finder);
  ~MenuFocus() override;

  // A key or a gamepad's button on the menus: true when a menu took it. Back is not handled here.
  bool handle(engine::MenuInput input);
  // The focus look off until the next key.
  void hide();
  SoundMenuItem* getFocused() const;
  SliderControl* getFocusedSlider() const;
  bool isShown() const { return shown_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // True when a player could press the button now: shown, enabled, in a working menu, on screen.
  static bool isPressable(const SoundMenuItem* button);

private:
  explicit MenuFocus(ScopeFinder finder) : finder_(std::move(finder)) {}
  bool init() override;
  void collect(engine::Node* node);
  bool isStillThere(const Scope& scope) const;
  // Settles on the button nearest the old place (same screen) or the scope's first.
  bool settle(const Scope& scope);
  void focusOn(engine::Node* target);
  // Among the candidates: the scope's preferred button, else the first in reading order.
  engine::Node* firstChoice(const Scope& scope) const;
  bool move(engine::MenuInput direction);

  ScopeFinder finder_;
  engine::RefPtr<engine::EventListenerTouchOneByOne> touches_;
  std::vector<engine::Node*> candidates_;  // reused: collecting allocates once
  engine::RefPtr<engine::Node> focused_;
  engine::RefPtr<engine::Node> focusedRoot_;
  engine::Vec2 lastCentre_;
  bool hasLastCentre_ = false;
  // On this screen: a key has moved the focus; how long it has been up.
  bool movedOnScreen_ = false;
  float screenAge_ = 0;
  bool shown_ = false;
  // A key or pad was used since the last touch: the focus follows the screens.
  bool keysInUse_ = false;
};
