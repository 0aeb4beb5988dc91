/*
 * Gives input tests both ends of the input path: a pad provider whose answers the test sets
 * through public fields, and a log that listens on the dispatcher. Input code asks the provider
 * where the pads are and whether a menu or a key binding takes the input, and the provider counts
 * or stores what it is told. Touches and tilt readings that come out of the dispatcher become text
 * lines in order of arrival, so a test can compare whole sequences.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/EventDispatcher.h"
#include "engine/platform/EventListener.h"
#include "engine/platform/TouchPadMapping.h"

// The four pads along the bottom of a 400x200 point view, for the platforms' input tests.
class FakeTouchPads final : public engine::TouchPadProvider {
public:
  std::optional<engine::Rect> getTouchPadRect(engine::TouchPad pad) const override {
    // A pad erased from rects gives no rectangle, so a test takes a pad away by editing the map.
    auto it = rects.find(pad);
    return it == rects.end() ? std::nullopt : std::optional<engine::Rect>(it->second);
  }
  bool isTiltBalancing() const override { return tilt; }
  void onPauseRequested() override { ++pauses; }
  void onBackRequested() override { ++backs; }
  void onControllersChanged() override { ++controllerChanges; }
  void setStickLean(float x) override { stickLean = x; }
  bool onMenuInput(engine::MenuInput input) override {
    // Input is stored only when the menu takes it; with menuTakes false the caller gets false and
    // the list stays as it was.
    if (menuTakes) menuInputs.push_back(input);
    return menuTakes;
  }
  bool onKeyTaken(std::string_view code) override {
    if (!takeKeys) return false;
    taken.emplace_back(code);
    return true;
  }
  const engine::KeyBindings& getKeyBindings() const override { return bindings; }

  // Each is x, y, width, height: side by side they span x 0 to 400, so the point 350,30 lies on
  // Gas.
  std::map<engine::TouchPad, engine::Rect> rects = {{engine::TouchPad::Gas, {300, 0, 100, 60}},
                                                    {engine::TouchPad::Brake, {200, 0, 100, 60}},
                                                    {engine::TouchPad::RotateLeft, {0, 0, 100, 60}},
                                                    {engine::TouchPad::RotateRight, {100, 0, 100, 60}}};
  bool tilt = false;
  int pauses = 0;
  int backs = 0;
  int controllerChanges = 0;
  float stickLean = 0;
  // A menu on screen takes the arrows, Enter and the gamepad's menu buttons.
  bool menuTakes = false;
  std::vector<engine::MenuInput> menuInputs;
  // The game waits for a key to bind.
  bool takeKeys = false;
  std::vector<std::string> taken;
  engine::KeyBindings bindings = engine::KeyBindings::defaults();
};

// Writes down every touch ("began 3 120,40": phase, id, location in whole points) and tilt
// reading ("tilt -1") that reaches the dispatcher.
class InputLog final {
public:
  explicit InputLog(engine::EventDispatcher& dispatcher) {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      note("began", t);
      return true;
    };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("moved", t); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("ended", t); };
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { note("cancelled", t); };
    dispatcher.addEventListenerWithFixedPriority(touches, 1);
    dispatcher.addEventListenerWithFixedPriority(
        engine::EventListenerAcceleration::create([this](engine::Acceleration* a, engine::Event*) {
          // The cast cuts towards zero: -1.0 gives "tilt -1", but -0.5 gives "tilt 0".
          lines.push_back("tilt " + std::to_string(static_cast<int>(a->x)));
        }),
        1);
  }
  // The listeners hold this object's address, so a copy would receive no lines of its own.
  InputLog(const InputLog&) = delete;
  InputLog& operator=(const InputLog&) = delete;

  std::vector<std::string> lines;

private:
  void note(const char* phase, const engine::Touch* t) {
    lines.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " " +
                    std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                    std::to_string(static_cast<int>(t->getLocation().y)));
  }
};
