#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "menus/SoundMenuItem.h"
#include "support/GameTest.h"
#include "world/NullGameManagerDelegate.h"

namespace kestro::test {

constexpr float kFrame = 1.0f / 60.0f;

// The game on the shipped content and the built pictures, with a fresh player; the screens are
// driven with touches on their real buttons.
class MenuGameTest : public GameTest {
protected:
  void writeConfiguration() override {}
  std::vector<std::string> moreSearchPaths() const override { return {KESTRO_ASSET_DIR}; }

  static SoundMenuItem* button(const engine::Dictionary* registry, const std::string& name) {
    return SoundMenuItem::getSoundMenuItemByName(name, registry);
  }
  static engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
  }
  // A finger down and up on the node's centre, a frame apart.
  void tap(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Vec2 p = centreOf(node);
    driver.touchBegan(++finger, p);
    driver.step(kFrame);
    driver.touchEnded(finger, p);
    driver.step(kFrame);
  }
  void drag(engine::Vec2 from, engine::Vec2 to) {
    driver.touchBegan(++finger, from);
    driver.touchMoved(finger, to);
    driver.touchEnded(finger, to);
    driver.step(kFrame);
  }

  int finger = 0;
};

// Records what a screen asks of the game, for presses made straight on a screen.
class RecordingDelegate : public NullGameManagerDelegate {
public:
  std::vector<std::string> loads;
  int nextWorldLoads = 0;
  std::string currentWorld = "0_3";
  void loadNewWorld(std::string name) override { loads.push_back(name); }
  void loadNextAvailableWorld() override { ++nextWorldLoads; }
  std::string getCurrentWorldName() override { return currentWorld; }
  int worldLoads() const { return static_cast<int>(loads.size()) + nextWorldLoads; }
};

}  // namespace kestro::test
