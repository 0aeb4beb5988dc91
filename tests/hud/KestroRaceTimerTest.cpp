#include "hud/KestroRaceTimer.h"

#include <gtest/gtest.h>

#include "engine/drawing/DrawingTest.h"
#include "hud/HUDContext.h"
#include "hud/HUDFeedback.h"

namespace {

// A race timer over a digit map of 12 cells, '.' to '9', on the headless clock.
class KestroRaceTimerTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    writePng("number_fonts_2.png", 12 * 16, 22);
    writePng("number_fonts_2-hd.png", 12 * 32, 44);
    timer = KestroRaceTimer::create();
    ASSERT_NE(timer, nullptr);
  }
  void TearDown() override {
    timer = nullptr;
    DrawingTest::TearDown();
  }

  // Frames of dt, the race update reading the timer after each.
  void runFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
      driver.getClock().advance(dt);
      timer->updateRaceTimer();
    }
  }
  std::string shown() const { return timer->getRaceTimerAtlas()->getString(); }

  engine::RefPtr<KestroRaceTimer> timer;
};

TEST_F(KestroRaceTimerTest, CountsUpAcrossFramesAndDropsLongGaps) {
  timer->setTimerDirection(1.0);
  timer->resetRaceTimer();
  driver.getClock().set(0.0);
  timer->startRaceTimer();
  EXPECT_TRUE(timer->isTimerRunning());

  // Two frames of 5 ms: the first is held back, the second takes both.
  runFrames(1, 0.005);
  EXPECT_EQ(timer->getRaceDuration(), 0.0);
  runFrames(1, 0.005);
  EXPECT_NEAR(timer->getRaceDuration(), 0.01, 1e-12);

  // A stalled frame of 0.25 s counts nothing, and the next frame starts from it.
  runFrames(1, 0.25);
  EXPECT_NEAR(timer->getRaceDuration(), 0.01, 1e-12);
  runFrames(120, 1.0 / 60.0);
  EXPECT_NEAR(timer->getRaceDuration(), 2.01, 1e-9);
  EXPECT_EQ(shown(), "2.01");

  // Paused: not running for the game, and the pause is not race time, but the part of a frame
  // before it and the first frame after it are.
  driver.getClock().advance(0.004);
  timer->setShouldUpdateRaceTimer(false);
  EXPECT_FALSE(timer->isTimerRunning());
  runFrames(60, 1.0 / 60.0);
  EXPECT_NEAR(timer->getRaceDuration(), 2.01, 1e-9);
  timer->setShouldUpdateRaceTimer(true);
  runFrames(1, 1.0 / 60.0);
  EXPECT_NEAR(timer->getRaceDuration(), 2.014 + 1.0 / 60.0, 1e-9);
  // A stop while frozen takes the time up to the freeze.
  timer->setShouldUpdateRaceTimer(false);
  driver.getClock().advance(3.0);
  timer->stopRaceTimer();
  EXPECT_NEAR(timer->getVehicleTrackTime(), 2.014 + 1.0 / 60.0, 1e-9);
}

TEST_F(KestroRaceTimerTest, StoppingTakesTheTrackTimeAndTheClockRunsOn) {
  driver.getClock().set(10.0);
  timer->resetRaceTimer();
  EXPECT_EQ(timer->getVehicleTrackTime(), 1000.0);
  timer->startRaceTimer();
  runFrames(90, 1.0 / 60.0);
  driver.getClock().advance(0.004);  // part of a frame not yet counted
  timer->stopRaceTimer();
  EXPECT_NEAR(timer->getVehicleTrackTime(), 1.504, 1e-9);
  EXPECT_EQ(timer->getVehicleTrackTime(), timer->getRaceDuration());

  // The opponents' replay goes on after the finish; the track time and the time shown stay.
  runFrames(30, 1.0 / 60.0);
  EXPECT_GT(timer->getRaceDuration(), 1.9);
  EXPECT_NEAR(timer->getVehicleTrackTime(), 1.504, 1e-9);
  EXPECT_EQ(shown(), "1.50");
  // The next race's start shows its clock again.
  timer->resetRaceTimer();
  timer->startRaceTimer();
  runFrames(30, 1.0 / 60.0);
  EXPECT_EQ(shown(), "0.50");

  // Stopping a timer that was reset and not restarted takes no time from before the reset.
  timer->resetRaceTimer();
  driver.getClock().advance(50.0);
  timer->stopRaceTimer();
  EXPECT_EQ(timer->getRaceDuration(), 0.0);
  EXPECT_EQ(timer->getVehicleTrackTime(), 0.0);
  EXPECT_FALSE(timer->isTimerRunning());
}

TEST_F(KestroRaceTimerTest, CountsDownToZeroAndReportsIt) {
  int reachedZero = 0;
  double durationAtFirstCall = -1;
  timer->setCountDownReachedZeroCallback([&] {
    if (reachedZero++ == 0) durationAtFirstCall = driver.getClock().now();
  });
  timer->setRaceTimerCountDownDuration(30.0f);
  timer->setRaceTimerDirection(-1);
  timer->resetRaceTimerCountDown();
  EXPECT_EQ(shown(), "30.00");
  EXPECT_FALSE(timer->isRaceTimerRunning());

  driver.getClock().set(0.0);
  timer->startRaceTimer();
  runFrames(60 * 29, 1.0 / 60.0);
  EXPECT_NEAR(timer->getRaceDuration(), 1.0, 1e-6);
  EXPECT_EQ(reachedZero, 0);
  for (int frame = 0; frame < 120 && reachedZero == 0; ++frame) runFrames(1, 1.0 / 60.0);
  EXPECT_EQ(reachedZero, 1);
  EXPECT_NEAR(durationAtFirstCall, 30.0, 1.0 / 60.0 + 1e-9);
  EXPECT_EQ(timer->getRaceDuration(), 0.0);
  EXPECT_EQ(timer->getVehicleTrackTime(), 0.0);
  EXPECT_EQ(shown(), "0.00");

  // Still running: every later allowed frame reports zero again and the display stays at 0.00.
  runFrames(3, 1.0 / 60.0);
  EXPECT_EQ(reachedZero, 4);
  EXPECT_EQ(shown(), "0.00");
  timer->resetRaceTimerCountDown();
  runFrames(3, 1.0 / 60.0);
  EXPECT_EQ(reachedZero, 4);
  EXPECT_EQ(shown(), "30.00");
}

TEST_F(KestroRaceTimerTest, StoppingACountdownNeverGoesBelowZero) {
  timer->setCountDownDuration(0.05);
  timer->setTimerDirection(-1.0);
  timer->resetCountDownTimer();
  driver.getClock().set(0.0);
  timer->startRaceTimer();
  driver.getClock().advance(0.15);  // no update in between
  timer->stopRaceTimer();
  EXPECT_EQ(timer->getRaceDuration(), 0.0);
  EXPECT_EQ(timer->getVehicleTrackTime(), 0.0);
}

TEST_F(KestroRaceTimerTest, TheLabelIsAHiddenAtlasAtTheTopOfTheScreen) {
  engine::LabelAtlas* atlas = timer->getRaceTimerAtlas();
  ASSERT_NE(atlas, nullptr);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  EXPECT_EQ(atlas->getString(), "0.00");
  EXPECT_EQ(atlas->getPosition(), engine::Vec2(win.width * 0.5f, win.height - 4));
  EXPECT_EQ(atlas->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(atlas->getScale(), 1.25f);
  EXPECT_EQ(atlas->getColor(), engine::Color3B(200, 200, 200));
  EXPECT_FALSE(atlas->isVisible());
  EXPECT_EQ(atlas->getContentSize(), engine::Size(64, 22));  // four 16 x 22 cells

  timer->setRaceDuration(123.456);
  EXPECT_EQ(atlas->getString(), "123.46");
  atlas->setPosition(5, 5);
  timer->moveRaceTimerNormalPositionNoAnimation();
  EXPECT_EQ(atlas->getPosition(), timer->getNormalPosition());

  // The HUD shows the label under its other pieces and can move it onto the minimap.
  engine::RefPtr<HUDFeedback> hud = HUDFeedback::create(HUDContext::neutral());
  engine::LabelAtlas* hudAtlas = hud->getRaceTimer()->getRaceTimerAtlas();
  ASSERT_NE(hudAtlas, nullptr);
  EXPECT_EQ(hudAtlas->getParent(), hud.get());
  EXPECT_EQ(hudAtlas->getLocalZOrder(), -1);
  hud->setRaceTimerPositionAnchorScale({10, 20}, {-0.15f, -0.25f}, 0.5f);
  EXPECT_EQ(hudAtlas->getPosition(), engine::Vec2(10, 20));
  EXPECT_FLOAT_EQ(hudAtlas->getScale(), 0.5f);
}

TEST_F(KestroRaceTimerTest, TheMapFollowsTheDisplayAndMayBeMissing) {
  engine::Director::getInstance().setContentScaleFactor(2.0f);
  engine::RefPtr<KestroRaceTimer> hd = KestroRaceTimer::create();
  ASSERT_NE(hd->getRaceTimerAtlas(), nullptr);
  EXPECT_NE(hd->getRaceTimerAtlas()->getTexture()->getPath().find("number_fonts_2-hd.png"), std::string::npos);
  engine::Director::getInstance().setContentScaleFactor(1.0f);

  // Without its picture the timer still counts; there is just nothing to show.
  purgeCaches();
  std::filesystem::remove(dir.path() / "number_fonts_2.png");
  engine::RefPtr<KestroRaceTimer> blind = KestroRaceTimer::create();
  ASSERT_NE(blind, nullptr);
  EXPECT_EQ(blind->getRaceTimerAtlas(), nullptr);
  EXPECT_TRUE(loggedContaining("number_fonts_2.png"));
  driver.getClock().set(0.0);
  blind->startRaceTimer();
  driver.getClock().advance(0.1);
  blind->updateRaceTimer();
  EXPECT_NEAR(blind->getRaceDuration(), 0.1, 1e-12);
  EXPECT_NE(HUDFeedback::create(HUDContext::neutral()), nullptr);
}

}  // namespace
