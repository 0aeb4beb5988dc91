#include "backends/web/WebInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/EventDispatcher.h"
#include "support/InputLog.h"

using engine::TouchPad;
using engine::web::WebInput;
using testing::ElementsAre;

namespace {

// The page's events as the browser backend hands them on, into a real dispatcher; a listener
// writes down what arrived. The canvas is 200x100 CSS pixels showing 400x200 points.
class WebInputTest : public testing::Test {
protected:
  void SetUp() override {
    input_.setView({200, 100}, {400, 200});
    engine::TouchPadMapping::setProvider(&pads_);
  }
  void TearDown() override {
    engine::TouchPadMapping::setProvider(nullptr);
    dispatcher_.removeAllEventListeners();
    engine::AutoreleasePool::getInstance().clear();
  }

  engine::EventDispatcher dispatcher_;
  WebInput input_{dispatcher_};
  FakeTouchPads pads_;
  InputLog inputLog_{dispatcher_};
  std::vector<std::string>& log_ = inputLog_.lines;
};

TEST_F(WebInputTest, MouseIsOneFingerInPointsFromTheLowerLeft) {
  input_.mouseMove(10, 10);  // no button held: no touch
  input_.mouseDown(100, 50);
  input_.mouseMove(150, 25);
  input_.mouseUp(150, 0);
  input_.mouseUp(150, 0);  // leaving the canvas after the release ends nothing more
  input_.mouseDown(0, 100);
  input_.mouseDown(20, 100);  // a press the page never saw end: the old touch is cancelled first
  EXPECT_THAT(log_, ElementsAre("began 0 200,100", "moved 0 300,150", "ended 0 300,200", "began 0 0,0",
                                "cancelled 0 0,0", "began 0 40,0"));
}

TEST_F(WebInputTest, EveryFingerIsATouchOfItsOwnUpToTen) {
  input_.fingerDown(7, 50, 50);
  input_.fingerDown(3, 150, 0);
  input_.fingerMove(7, 60, 50);
  input_.fingerMove(99, 0, 0);  // a finger the page never saw start
  input_.fingerUp(3, 150, 0, false);
  input_.fingerUp(7, 60, 50, true);
  EXPECT_THAT(log_, ElementsAre("began 1 100,100", "began 2 300,200", "moved 1 120,100", "ended 2 300,200",
                                "cancelled 1 120,100"));

  log_.clear();
  for (long id = 0; id < WebInput::kMaxFingers + 2; ++id) input_.fingerDown(100 + id, 0, 0);
  EXPECT_EQ(log_.size(), static_cast<std::size_t>(WebInput::kMaxFingers));
  input_.fingerDown(100, 10, 0);  // the same browser id again: the stale finger ends first
  EXPECT_EQ(log_[log_.size() - 2], "cancelled 1 0,200");
  EXPECT_EQ(log_.back(), "began 1 20,200");
}

TEST_F(WebInputTest, KeysHoldFingersOnThePads) {
  struct Case {
    const char* code;
    const char* began;
  };
  const Case cases[] = {{"ArrowUp", "began 100 350,30"},    {"KeyW", "began 100 350,30"},
                        {"ArrowDown", "began 101 250,30"},  {"KeyS", "began 101 250,30"},
                        {"ArrowLeft", "began 102 50,30"},   {"KeyA", "began 102 50,30"},
                        {"ArrowRight", "began 103 150,30"}, {"KeyD", "began 103 150,30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    log_.clear();
    EXPECT_TRUE(input_.key(c.code, true, false, 0));
    EXPECT_TRUE(input_.key(c.code, true, true, 0));  // auto-repeat changes nothing
    EXPECT_TRUE(input_.key(c.code, false, false, 0));
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0], c.began);
    EXPECT_EQ(log_[1].substr(0, 6), "ended ");
  }
  EXPECT_FALSE(input_.key("KeyQ", true, false, 0));
}

TEST_F(WebInputTest, ArrowAndLetterHoldOnePadUntilBothLetGo) {
  input_.key("ArrowUp", true, false, 0);
  input_.key("KeyW", true, false, 0);
  input_.key("ArrowUp", false, false, 0);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30"));
  input_.key("KeyW", false, false, 0);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30"));
}

TEST_F(WebInputTest, KeyHeldThroughTheStartLightsPressesItsPadWhenThePadComesOn) {
  const auto rects = pads_.rects;
  pads_.rects.clear();  // the start lights: no pads yet
  input_.key("ArrowUp", true, false, 0);
  input_.pressHeldPads();
  EXPECT_TRUE(log_.empty());
  pads_.rects = rects;  // green
  input_.pressHeldPads();
  input_.pressHeldPads();  // once, not every frame
  input_.key("ArrowUp", false, false, 0);
  input_.pressHeldPads();
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30"));
}

TEST_F(WebInputTest, RotateKeysTiltWhileBalancingByTilt) {
  pads_.tilt = true;
  input_.key("ArrowLeft", true, false, 0);
  input_.key("ArrowRight", true, false, 0);
  input_.key("ArrowLeft", false, false, 0);
  input_.key("ArrowRight", false, false, 0);
  EXPECT_THAT(log_, ElementsAre("tilt -1", "tilt 0", "tilt 1", "tilt 0"));
}

TEST_F(WebInputTest, LeaningThePhoneTiltsWhileBalancingByTilt) {
  struct Case {
    const char* what;
    double x, y;
    int angle;
    const char* read;
  };
  // A phone held in landscape (turned a quarter either way) leant a quarter turn to one side;
  // upright it reads its own x.
  const Case cases[] = {
      {"turned left, left edge down", 0, -9.80665, 90, "tilt -1"},
      {"turned left, right edge down", 0, 9.80665, 90, "tilt 1"},
      {"turned right, left edge down", 0, 9.80665, 270, "tilt -1"},
      {"upright, right edge down", -9.80665, 0, 0, "tilt 1"},
      {"past a quarter turn", 0, -30, 90, "tilt -1"},
  };
  pads_.tilt = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    input_.deviceMotion(0, 0, 0, 0);
    log_.clear();
    input_.deviceMotion(c.x, c.y, c.angle, 1);
    EXPECT_THAT(log_, ElementsAre(c.read));
  }
  // Not balancing by tilt, or no number: nothing is read.
  log_.clear();
  input_.deviceMotion(0, 0, 0, 0);
  input_.deviceMotion(std::nan(""), 1, 90, 2);
  pads_.tilt = false;
  input_.deviceMotion(0, -9.80665, 90, 3);
  EXPECT_THAT(log_, ElementsAre("tilt 0"));
}

TEST_F(WebInputTest, EscapeGoesBackOncePerPress) {
  EXPECT_TRUE(input_.key("Escape", true, false, 0));
  input_.key("Escape", true, true, 0);
  input_.key("Escape", false, false, 0);
  EXPECT_EQ(pads_.backs, 1);
  EXPECT_EQ(pads_.pauses, 0);
}

// A menu on screen takes the arrows, Enter and Space (held arrows step on, a held Enter presses
// once); a key being bound goes to the game whole, Esc too; otherwise the player's bindings drive.
TEST_F(WebInputTest, KeysGoToAKeyBeingBoundThenTheMenusThenTheBindings) {
  using engine::MenuInput;
  pads_.menuTakes = true;
  for (const char* code : {"ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter", "NumpadEnter", "Space"}) {
    EXPECT_TRUE(input_.key(code, true, false, 0)) << code;
    EXPECT_TRUE(input_.key(code, true, true, 0)) << code;
    EXPECT_TRUE(input_.key(code, false, false, 0)) << code;
  }
  EXPECT_THAT(pads_.menuInputs, ElementsAre(MenuInput::Up, MenuInput::Up, MenuInput::Down, MenuInput::Down,
                                            MenuInput::Left, MenuInput::Left, MenuInput::Right, MenuInput::Right,
                                            MenuInput::Press, MenuInput::Press, MenuInput::Press));
  EXPECT_TRUE(log_.empty()) << "the menu's keys drive nothing";
  input_.key("KeyW", true, false, 0);  // no menu key: still its pad
  input_.key("KeyW", false, false, 0);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30"));

  log_.clear();
  pads_.takeKeys = true;
  for (const char* code : {"KeyJ", "Escape", "ArrowUp"}) input_.key(code, true, false, 0);
  input_.key("KeyJ", true, true, 0);  // auto-repeat is no new key
  EXPECT_THAT(pads_.taken, ElementsAre("KeyJ", "Escape", "ArrowUp"));
  EXPECT_EQ(pads_.backs, 0);
  EXPECT_TRUE(log_.empty());

  pads_.takeKeys = pads_.menuTakes = false;
  pads_.taken.clear();
  ASSERT_TRUE(pads_.bindings.setKey(engine::KeyAction::Gas, 0, "KeyJ"));
  ASSERT_TRUE(pads_.bindings.setKey(engine::KeyAction::Pause, 1, "Space"));
  input_.key("KeyJ", true, false, 0);
  input_.key("KeyJ", false, false, 0);
  EXPECT_TRUE(input_.key("ArrowUp", true, false, 0)) << "an arrow is still a menu key";
  input_.key("ArrowUp", false, false, 0);
  input_.key("Space", true, false, 0);
  input_.key("KeyP", true, false, 0);
  EXPECT_FALSE(input_.key("KeyQ", true, false, 0));
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30")) << "the unbound arrow drives nothing";
  EXPECT_EQ(pads_.pauses, 2);
}

TEST_F(WebInputTest, HidingThePageCancelsEveryTouchAndHeldPad) {
  input_.mouseDown(10, 10);
  input_.fingerDown(5, 20, 20);
  input_.key("ArrowUp", true, false, 0);
  pads_.tilt = true;
  input_.key("ArrowLeft", true, false, 0);
  log_.clear();
  input_.cancelAll(1.0);
  EXPECT_THAT(log_, ElementsAre("cancelled 0 20,180", "cancelled 1 40,160", "cancelled 100 350,30", "tilt 0"));
  // Nothing is left held: the next press of the same key starts a fresh finger.
  log_.clear();
  pads_.tilt = false;
  input_.key("ArrowUp", true, false, 0);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30"));
}

}  // namespace
