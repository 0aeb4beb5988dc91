/*
 * Presses one on-screen button with simulated touches and steps the scene frame by frame to see
 * how its scale, skew, pictures and title respond. The fixture puts the button under the name "b"
 * in a registry, and the button's callback raises a counter that shows whether a touch reached it.
 * Touches land where the button was placed, so its position and the touch point have to stay
 * equal. Later tests go through the static helpers, which find buttons by name in that same
 * registry, and cover unknown names and a picture that cannot be found.
 */
#include <gtest/gtest.h>

#include "engine/base/Dictionary.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "menus/SoundMenuItem.h"
#include "support/EngineTest.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One button on the built pictures, in a running scene.
class SoundMenuItemTest : public kestro::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The file utilities are one shared instance, so the old search paths are kept here and put
    // back in TearDown; otherwise later tests would look for pictures in this folder.
    saved = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({KESTRO_ASSET_DIR});
    registry = engine::Dictionary::create();
    button = SoundMenuItem::addButton(
        "b", "configure.png", "configureSelected.png", "configureSelected.png", scene,
        [this](SoundMenuItem*) { ++presses; }, registry.get());
    ASSERT_NE(button, nullptr);
    button->setPosition(300, 300);
  }
  // The registry reference is dropped while the engine is still up, before the base class tears it
  // down.
  void TearDown() override {
    registry = nullptr;
    EngineTest::TearDown();
    engine::FileUtils::getInstance().setSearchPaths(saved);
  }
  // Touch id 1 is shared with release(), so the two calls form one gesture. The point must match
  // the position given in SetUp.
  void press() { driver.touchBegan(1, {300, 300}); }
  void release() { driver.touchEnded(1, {300, 300}); }

  engine::RefPtr<engine::Dictionary> registry;
  SoundMenuItem* button = nullptr;
  int presses = 0;
  std::vector<std::string> saved;
};

TEST_F(SoundMenuItemTest, APressGrowsAndWigglesFromTheScaleLastSetAndTheReleaseReturnsToIt) {
  button->setScale(2.0f);
  press();
  driver.runFor(0.3, kFrame);
  // 2.1 is 0.1 above the 2.0 set before the press. A button that grew from a fixed scale of 1
  // would miss this value.
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.1f);
  EXPECT_NE(button->getSkewY(), 0.0f) << "wiggling";
  EXPECT_TRUE(button->getSelectedImage()->isVisible());
  release();
  driver.runFor(0.3, kFrame);
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(button->getSkewY(), 0.0f);
  EXPECT_TRUE(button->getNormalImage()->isVisible());
  EXPECT_EQ(presses, 1);
}

TEST_F(SoundMenuItemTest, AButtonThatTakesNoTouchStaysStill) {
  struct Case {
    const char* what;
    void (*disable)(SoundMenuItem*);
    int presses;
  };
  const Case cases[] = {
      {"disabled", [](SoundMenuItem* b) { b->setIsEnabled(false); }, 0},
      // Touch handling off only stops the button's own reaction; the engine still presses it.
      {"touch disabled", [](SoundMenuItem* b) { b->setTouchEnabled(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    presses = 0;
    // Both cases share one button, so the count and the enabled state are set back first. Touch
    // handling is not turned back on here, which is why the case that turns it off comes last.
    button->setIsEnabled(true);
    c.disable(button);
    press();
    driver.runFor(0.3, kFrame);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getSkewY(), 0.0f);
    release();
    driver.step(kFrame);
    EXPECT_EQ(presses, c.presses);
  }
}

TEST_F(SoundMenuItemTest, DisablingAWigglingButtonLeavesItUnskewed) {
  press();
  driver.runFor(0.3, kFrame);
  // Without a skew at this point the zero checks below would pass without proving anything.
  ASSERT_NE(button->getSkewY(), 0.0f);
  button->setIsEnabled(false);
  EXPECT_FLOAT_EQ(button->getSkewY(), 0.0f);
  // Half a second more shows that no wiggle is still running and writing the skew back.
  driver.runFor(0.5, kFrame);
  EXPECT_FLOAT_EQ(button->getSkewY(), 0.0f);
  release();
  EXPECT_EQ(presses, 0);
}

TEST_F(SoundMenuItemTest, TheTitleHidesWithTheButtonUnlessItIsKept) {
  button->setButtonTitle("Go");
  ASSERT_NE(button->getTitleLabel(), nullptr);
  // In both rounds enabling the button again must bring the title back; while disabled, its
  // visibility equals the keep flag.
  for (bool keep : {true, false}) {
    button->setKeepTextWhenDisabled(keep);
    button->setIsEnabled(false);
    EXPECT_EQ(button->getTitleLabel()->isVisible(), keep) << "keep " << keep;
    button->setIsEnabled(true);
    EXPECT_TRUE(button->getTitleLabel()->isVisible());
  }
  button->setButtonTitle("");
  EXPECT_EQ(button->getTitleLabel()->getString(), "") << "an empty title only replaces the text";
}

TEST_F(SoundMenuItemTest, HelpersDoNothingForANameThatIsNotRegistered) {
  const engine::Vec2 place = button->getPosition();
  SoundMenuItem::setButtonPosition("nope", {1, 1}, registry.get());
  SoundMenuItem::setButtonScale("nope", 3, registry.get());
  SoundMenuItem::setButtonVisible("nope", false, registry.get());
  SoundMenuItem::setButtonEnabled("nope", false, registry.get());
  SoundMenuItem::setButtonTouchEnabled("nope", false, registry.get());
  SoundMenuItem::setButtonRunAction("nope", nullptr, registry.get());
  SoundMenuItem::applyThrobbingActionToButtonNamed("nope", registry.get());
  SoundMenuItem::scaleButtonToPercentageOfScreenHeight("nope", 0.5f, registry.get());
  SoundMenuItem::removeButtonAndDestroy("nope", scene, registry.get());
  SoundMenuItem::removeContainerNode("nope", scene, registry.get());
  EXPECT_EQ(SoundMenuItem::getScaledButtonSize("nope", registry.get()), engine::Size(0, 0));
  // The count of one is the fixture's own button, so looking up an unknown name must not add an
  // entry.
  EXPECT_EQ(registry->count(), 1u);
  EXPECT_EQ(button->getPosition(), place);
  EXPECT_TRUE(button->isVisible() && button->isEnabled());
}

TEST_F(SoundMenuItemTest, TheBackButtonIsATenthOfTheWindowTallInTheTopLeftCorner) {
  SoundMenuItem* back = SoundMenuItem::addBackButton("back", scene, {}, registry.get());
  ASSERT_NE(back, nullptr);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const engine::Size size = SoundMenuItem::getScaledButtonSize("back", registry.get());
  // In a window 640 high the button is 64 high and sits 0.65 * 64 = 41.6 below the top edge, at y
  // 598.4.
  EXPECT_FLOAT_EQ(size.height, 0.1f * win.height);
  EXPECT_FLOAT_EQ(back->getPosition().x, 0.65f * size.width);
  EXPECT_FLOAT_EQ(back->getPosition().y, win.height - 0.65f * size.height);
}

TEST_F(SoundMenuItemTest, AMissingPictureLeavesAnEmptyButtonAndALogLine) {
  SoundMenuItem* ghost = SoundMenuItem::addButton("ghost", "noSuchPicture.png", "", "", scene, {}, registry.get());
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(loggedContaining("noSuchPicture.png"));
  EXPECT_EQ(ghost->getContentSize(), engine::Size(0, 0));
  // The content height is zero, so no scale could reach a tenth of the screen; the scale has to
  // stay at 1 instead of becoming infinite.
  SoundMenuItem::scaleButtonToPercentageOfScreenHeight("ghost", 0.1f, registry.get());
  EXPECT_FLOAT_EQ(ghost->getScaleX(), 1.0f) << "no height to scale from";
}

}  // namespace
