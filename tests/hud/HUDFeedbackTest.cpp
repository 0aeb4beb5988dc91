/*
 * Runs the game through the HudGameTest fixture and checks what HUDFeedback puts on screen: touch
 * pads, the tilt hint, the bank display, the cheerleader, cheer sounds and the garage stats panel.
 * Tests of pads and dances load a world first, because the loaded mode decides which of them
 * appear. They then send a touch or call the HUD, let driver advance in kFrame steps and read
 * position, scale, opacity or running actions from the sprites. Pad pointers are fetched anew
 * after a load, since leaving a race removes the pads.
 */
#include "hud/HUDFeedback.h"

#include <cstring>

#include <gtest/gtest.h>

#include "HudGameTest.h"
#include "interfaces/GameMode.h"

namespace {

using engine::Sprite;
using engine::Vec2;
using kestro::test::kFrame;

// Shares the race start and the position check between the HUD tests. Places are worked out from
// win(), so they hold for whatever window size the fixture sets up.
class HUDFeedbackTest : public kestro::test::HudGameTest {
protected:
  // The ASSERT returns from this helper only, so a test that calls it carries on even when the
  // mode is wrong.
  void startRace() {
    loadWorld(2, "0_2");
    ASSERT_EQ(manager->getGameMode(), GameModeRace);
  }
  // The cheerleader's home, from which her moves are measured.
  Vec2 home() const { return {win().width - 100.0f, win().height * 0.4f}; }
  // A null node ends the helper before it is dereferenced, but the calling test goes on. The
  // tolerance of 0.01 absorbs float rounding left by finished moves.
  static void expectAt(const engine::Node* node, Vec2 expected, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->getPositionX(), expected.x, 0.01f) << what;
    EXPECT_NEAR(node->getPositionY(), expected.y, 0.01f) << what;
  }
};

// One row per pad, with member pointers in place of sprites and rectangles. The loops can thus ask
// the current HUD and input for them after each load, when the sprite objects may be new or gone.
struct PadCase {
  const char* name;
  Sprite* (HUDFeedback::*sprite)() const;
  const engine::Rect& (KestroUserInput::*area)() const;
  const char* frame;
  bool flipped;
  // Multiplied by the k of the drawing test to give the vertical scale. The horizontal factor is
  // 0.9 for all four pads and so has no field.
  float scaleYOverK;
  int pressedOpacity;
  float pressedSkew;
  int releasedOpacity;
};

// The brake is dimmer than the others in both looks.
const PadCase kPads[] = {
    {"gas", &HUDFeedback::getGasPadSprite, &KestroUserInput::getGasPadRect, "forwardPad.png", false, 0.8f, 250, 7, 200},
    {"brake", &HUDFeedback::getBrakePadSprite, &KestroUserInput::getBrakePadRect, "reversePad.png", false, 0.8f, 200,
     -7, 140},
    {"rotate left", &HUDFeedback::getRotateLeftPadSprite, &KestroUserInput::getRotateLeftPadRect, "rotate.png", true,
     1.0f, 250, -10, 200},
    {"rotate right", &HUDFeedback::getRotateRightPadSprite, &KestroUserInput::getRotateRightPadRect, "rotate.png",
     false, 1.0f, 250, 10, 200},
};

TEST_F(HUDFeedbackTest, TouchPadsAreDrawnOnTheirAreas) {
  EXPECT_EQ(hud()->getGasPadSprite(), nullptr) << "no pads outside a race";
  startRace();
  // Scales the picture to a tenth of the window's width. In a window 960 wide k is 96 / 128 =
  // 0.75, so each pad has an x scale of 0.675, while the y scale is 0.6 for gas and brake and 0.75
  // for the rotate pads.
  const float k = win().width * 0.1f / 128.0f;  // forwardPad.png is 128 points wide
  for (const PadCase& pad : kPads) {
    SCOPED_TRACE(pad.name);
    Sprite* sprite = (hud()->*pad.sprite)();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(shows(sprite, pad.frame));
    EXPECT_EQ(sprite->getParent(), hudBatchNode());
    EXPECT_EQ(sprite->getLocalZOrder(), 1010);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->isFlippedX(), pad.flipped);
    // All four pads start at 200, the brake too. Its own dimmer value of 140 appears only after a
    // first release.
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    expectAt(sprite, centre((input()->*pad.area)()), pad.name);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), k * 0.9f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), k * pad.scaleYOverK);
  }
  // The tilt hint belongs to tilt balancing, which this test does not switch on.
  EXPECT_EQ(hud()->getTiltSprite(), nullptr);
}

TEST_F(HUDFeedbackTest, AHeldPadPlaysItsPressedLookOnceAndReleasingPlaysTheReleasedLook) {
  startRace();
  driver.runFor(1.9, kFrame);  // past the green light, the pads are live
  int finger = 1;
  for (const PadCase& pad : kPads) {
    SCOPED_TRACE(pad.name);
    Sprite* sprite = (hud()->*pad.sprite)();
    ASSERT_NE(sprite, nullptr);
    driver.touchBegan(finger, centre((input()->*pad.area)()));
    // Long enough for the pressed look to finish, which the loop below relies on when it expects
    // no running action from its first frame.
    driver.runFor(0.35, kFrame);
    EXPECT_EQ(sprite->getOpacity(), pad.pressedOpacity);
    EXPECT_FLOAT_EQ(sprite->getSkewX(), pad.pressedSkew);
    EXPECT_FLOAT_EQ(sprite->getSkewY(), 0.0f);
    // Holding on plays nothing more.
    for (int frame = 0; frame < 20; ++frame) {
      driver.step(kFrame);
      EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "frame " << frame;
    }
    driver.touchEnded(finger, centre((input()->*pad.area)()));
    // The release is seen after one step, where a single action must be running. The 0.35 s that
    // follow let it reach its final opacity and take the skew back to zero.
    driver.step(kFrame);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    driver.runFor(0.35, kFrame);
    EXPECT_EQ(sprite->getOpacity(), pad.releasedOpacity);
    EXPECT_FLOAT_EQ(sprite->getSkewX(), 0.0f);
    // Each pad gets a finger id of its own, so no touch can be taken for the continuation of an
    // earlier one.
    ++finger;
  }
}

TEST_F(HUDFeedbackTest, TiltBalancingShowsGasBrakeAndAHintThatFadesOnce) {
  // Must come before startRace(), as the pads are made during the load and follow the control type
  // set by then.
  setBalanceControlType(BalanceControlTilt);
  startRace();
  HUDFeedback* h = hud();
  EXPECT_EQ(h->getRotateLeftPadSprite(), nullptr);
  EXPECT_EQ(h->getRotateRightPadSprite(), nullptr);
  // All three pictures are scaled from a width of 128. In a window 960 wide the x scale is 96 /
  // 128 = 0.75, the pads' y scale 57.6 / 128 = 0.45 and the hint's 0.675.
  const float w = 128.0f, W = win().width;
  struct Case {
    Sprite* sprite;
    const char* frame;
    Vec2 anchor, position;
    float scaleY;
  } cases[] = {{h->getGasPadSprite(), "forwardPad.png", {1, 0}, {W, 0}, W * 0.06f / w},
               {h->getBrakePadSprite(), "reversePad.png", {0, 0}, {0, 0}, W * 0.06f / w},
               {h->getTiltSprite(), "tiltToBalance.png", {0.5f, 0}, {W * 0.5f, 90}, W * 0.06f / w * 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ASSERT_NE(c.sprite, nullptr);
    EXPECT_TRUE(shows(c.sprite, c.frame));
    EXPECT_EQ(c.sprite->getParent(), hudBatchNode());
    EXPECT_EQ(c.sprite->getLocalZOrder(), 1010);
    EXPECT_EQ(c.sprite->getAnchorPoint(), c.anchor);
    expectAt(c.sprite, c.position, c.frame);
    EXPECT_FLOAT_EQ(c.sprite->getScaleX(), W * 0.1f / w);
    EXPECT_FLOAT_EQ(c.sprite->getScaleY(), c.scaleY);
  }

  // The second request neither restarts nor shortens the fade that began.
  engine::RefPtr<Sprite> hint = h->getTiltSprite();  // kept to look at after it is removed
  h->hideTiltToBalanceSprite(0.5f);
  driver.runFor(0.25, kFrame);
  h->hideTiltToBalanceSprite(0.0f);
  driver.step(kFrame);
  // Half of the 0.5 s fade has run, so about 127 is left. The tolerance of 12 equals roughly 0.024
  // s of fading and leaves room for the extra step. Had the request for 0 s taken over, the hint
  // would already be at 0.
  EXPECT_NEAR(hint->getOpacity(), 255 * 0.25f / 0.5f, 12);
  driver.runFor(0.3, kFrame);
  EXPECT_EQ(hint->getOpacity(), 0);

  // A finger on gas dims both pads and takes the hint away; lifting it brightens them.
  driver.runFor(1.5, kFrame);
  // About 2.05 s have passed since the load, more than the 1.9 s after which the pads are live. An
  // earlier touch would not prove anything about the gas pad.
  driver.touchBegan(1, centre(input()->getGasPadRect()));
  // No frame runs between the touch and this check, so the touch handling itself must drop the
  // hint. The reference held in hint keeps the sprite valid for the next line.
  EXPECT_EQ(h->getTiltSprite(), nullptr);
  EXPECT_EQ(hint->getParent(), nullptr);
  driver.runFor(0.55, kFrame);
  EXPECT_EQ(h->getGasPadSprite()->getOpacity(), 125);
  EXPECT_EQ(h->getBrakePadSprite()->getOpacity(), 125);
  driver.touchEnded(1, centre(input()->getGasPadRect()));
  driver.runFor(0.55, kFrame);
  EXPECT_EQ(h->getGasPadSprite()->getOpacity(), 150);
  EXPECT_EQ(h->getBrakePadSprite()->getOpacity(), 150);
}

TEST_F(HUDFeedbackTest, PauseHidesThePadsAndLeavingTheRaceRemovesThem) {
  // Counted before the race so that the pads show up as a difference of 4, whatever else already
  // lives in the shared batch node.
  const std::size_t batched = hudBatchNode()->getChildrenCount();
  startRace();
  EXPECT_EQ(hudBatchNode()->getChildrenCount(), batched + 4);
  manager->setGamePaused(true);
  for (const PadCase& pad : kPads) EXPECT_FALSE((hud()->*pad.sprite)()->isVisible()) << pad.name;
  manager->setGamePaused(false);
  for (const PadCase& pad : kPads) EXPECT_TRUE((hud()->*pad.sprite)()->isVisible()) << pad.name;

  loadWorld(0, "menu");
  for (const PadCase& pad : kPads) EXPECT_EQ((hud()->*pad.sprite)(), nullptr) << pad.name;
  EXPECT_EQ(hudBatchNode()->getChildrenCount(), batched);
  // Without pads the shown state stays released, whatever the race update asks.
  hud()->setGasPadIsTouched(true);
  EXPECT_FALSE(hud()->getIsGasPadShownTouched());
}

TEST_F(HUDFeedbackTest, NoPadsAreMadeOnceTheHiddenBankIsFound) {
  loadWorld(7, "0_7");
  ASSERT_EQ(manager->getGameMode(), GameModeCashBonusRace);
  ASSERT_NE(hud()->getGasPadSprite(), nullptr);
  // The order matters: the pads go first, then the bank is found, then the control type is
  // refreshed. Both sprites must still be null at the end, so the refresh did not make them again.
  hud()->removeThePadSprites();
  manager->onBankFound();
  input()->updateBalanceControlType();  // what closing the options panel does
  EXPECT_EQ(hud()->getGasPadSprite(), nullptr);
  EXPECT_EQ(hud()->getRotateLeftPadSprite(), nullptr);
}

TEST_F(HUDFeedbackTest, AMissingPadPictureLeavesThatPadOutAndTheOthersWork) {
  // The frame has to leave the shared cache before the race loads, because the pads look up their
  // pictures while they are being made.
  engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("forwardPad.png");
  startRace();
  EXPECT_TRUE(loggedContaining("forwardPad.png"));
  EXPECT_EQ(hud()->getGasPadSprite(), nullptr);
  ASSERT_NE(hud()->getBrakePadSprite(), nullptr);
  hud()->setGasPadIsTouched(true);
  // The shown state follows the sprite: without one the request is dropped, while the brake, which
  // has its picture, switches at once and without a frame being run.
  EXPECT_FALSE(hud()->getIsGasPadShownTouched());
  hud()->setBrakePadIsTouched(true);
  EXPECT_TRUE(hud()->getIsBrakePadShownTouched());
}

TEST_F(HUDFeedbackTest, BankDisplayShowsTheBalanceAndMovesInAndOut) {
  Sprite* bank = hud()->getBankSprite();
  ASSERT_NE(bank, nullptr);
  EXPECT_TRUE(shows(bank, "bank.png"));
  EXPECT_EQ(bank->getParent(), hud());
  EXPECT_EQ(bank->getLocalZOrder(), 100);
  EXPECT_EQ(bank->getAnchorPoint(), Vec2(0, 0));
  // The picture is scaled evenly until it is a tenth of the window high: a picture 128 high in a
  // window 640 high would get 64 / 128 = 0.5.
  EXPECT_FLOAT_EQ(bank->getScale(), win().height * 0.1f / bank->getContentSize().height);
  expectAt(bank, {-400, -4}, "hidden below");
  engine::Label* label = hud()->getBankLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getParent(), bank);
  EXPECT_EQ(label->getString(), "$0");
  EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(label->getScale(), 0.3f);

  // Cash refreshes both bank labels.
  manager->getKestroPlayerStats()->addToVirtualCurrencyTheAmount(250000);
  // No frame runs after the deposit, so both labels must be refreshed within the call that adds
  // the cash.
  EXPECT_EQ(label->getString(), "$250,000");
  EXPECT_EQ(hud()->getVehicleRaceStatsDisplay()->getBankLabel()->getString(), "$250,000");

  // The rows run in order on one sprite, each move starting where the last one ended. A seconds
  // value of 0 means the call places the bank at once, so no frames are run for it.
  struct Move {
    void (HUDFeedback::*call)();
    double seconds;
    Vec2 end;
  };
  const Move moves[] = {{&HUDFeedback::showBankOnBottom, 0.35, {-4, -4}},
                        {&HUDFeedback::hideBankOnTop, 0.35, {0, win().height + 400}},
                        {&HUDFeedback::hideBankOnBottom, 0, {-400, -4}}};
  for (const Move& move : moves) {
    (hud()->*move.call)();
    if (move.seconds > 0) {
      driver.runFor(0.15, kFrame);
      // Half of the 0.3 s move has passed, so the bank must not have arrived yet. The other 0.2 s
      // bring the total to 0.35 s, just past the end.
      EXPECT_NE(bank->getPosition(), move.end) << "it moves over 0.3 s";
      driver.runFor(move.seconds - 0.15, kFrame);
    }
    expectAt(bank, move.end, "after the move");
  }
}

TEST_F(HUDFeedbackTest, FlickeringDimsTheBankTwiceAndARepeatRestartsIt) {
  Sprite* bank = hud()->getBankSprite();
  ASSERT_NE(bank, nullptr);
  hud()->flickerBankDisplay();
  driver.runFor(0.3, kFrame);
  // The repeat comes 0.3 s into the first flicker, and the checks below are timed from here. If
  // the first one had simply gone on, the first check would fall 0.8 s into it, when the bank is
  // already brightening again instead of being at 120.
  hud()->flickerBankDisplay();
  for (int opacity : {120, 255, 120, 255}) {
    driver.runFor(0.5, kFrame);
    EXPECT_NEAR(bank->getOpacity(), opacity, 3);
  }
  // One more step lets the finished sequence be taken off the sprite before the actions are
  // counted.
  driver.step(kFrame);
  EXPECT_EQ(bank->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(bank->getOpacity(), 255);
}

TEST_F(HUDFeedbackTest, CheerleaderWaitsOutOfViewBehindEveryOtherHudPiece) {
  Sprite* cheerleader = hud()->getCheerleaderSprite();
  ASSERT_NE(cheerleader, nullptr);
  EXPECT_TRUE(shows(cheerleader, "cheerleader1.png"));
  // The HUD's batch is drawn above the menus; she stands first in the HUD layer instead.
  ASSERT_EQ(cheerleader->getParent(), manager->getHudLayer());
  for (const auto& sibling : manager->getHudLayer()->getChildren()) {
    if (sibling.get() == cheerleader) continue;
    EXPECT_LT(cheerleader->getLocalZOrder(), sibling->getLocalZOrder());
  }
  EXPECT_EQ(cheerleader->getAnchorPoint(), Vec2(1, 1));
  EXPECT_FLOAT_EQ(cheerleader->getScale(), win().height / 400.0f);
  // The y of home() cancels out, leaving x = width + 100 and y = -50. As she is anchored at her
  // upper right corner, her whole picture lies below the window.
  expectAt(cheerleader, home() + Vec2{200, -50 - home().y}, "start");
}

TEST_F(HUDFeedbackTest, ACheerDancesByTheModeAndEndsOutOfView) {
  // The places are derived from home(), which depends on the window alone and so can be worked out
  // once before the worlds are loaded.
  struct Case {
    const char* world;
    int level;
    Vec2 first;    // where the first move ends, after 0.5 s
    double total;  // the whole cheer
    Vec2 last;
  };
  const Vec2 h = home();
  const Case cases[] = {{"0_2", 2, h + Vec2{-20, 0}, 7.5, {h.x + 60, -50}},  // dance B twice
                        {"garage", 0, h, 4.5, {h.x - 20, -50}}};             // dance A once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    loadWorld(c.level, c.world);
    Sprite* cheerleader = hud()->getCheerleaderSprite();
    // Flipped by hand so that the check after the call proves a cheer resets the direction she
    // faces.
    cheerleader->setFlippedX(true);
    hud()->cheerleaderCheer();
    EXPECT_FALSE(cheerleader->isFlippedX());
    EXPECT_TRUE(shows(cheerleader, "cheerleader1.png") || shows(cheerleader, "cheerleader2.png"));
    driver.runFor(0.5, kFrame);
    expectAt(cheerleader, c.first, "first move");
    // Stops 0.1 s before the end, at 7.4 s or 4.4 s, where one action must still run. The next
    // 0.15 s go just past it, to 7.55 s or 4.55 s. In the garage that single action also shows
    // that the cheer replaced the endless dance instead of running beside it.
    driver.runFor(c.total - 0.5 - 0.1, kFrame);
    EXPECT_EQ(cheerleader->getNumberOfRunningActions(), 1u);
    driver.runFor(0.15, kFrame);
    expectAt(cheerleader, c.last, "last move");
    EXPECT_EQ(cheerleader->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(HUDFeedbackTest, InTheGarageSheDancesUntilSheIsSentAway) {
  loadWorld(0, "garage");
  Sprite* cheerleader = hud()->getCheerleaderSprite();
  const Vec2 h = home();
  // The middle of dance A, round and round: 0.8 s to its first point, then a 1.6 s loop.
  driver.runFor(0.8, kFrame);
  expectAt(cheerleader, h + Vec2{-40, -10}, "first pass");
  driver.runFor(1.6 * 4, kFrame);
  expectAt(cheerleader, h + Vec2{-40, -10}, "fourth pass later");
  EXPECT_EQ(cheerleader->getNumberOfRunningActions(), 1u);

  loadWorld(0, "menu");
  // Leaving the garage must break the loop. After about a second she stands where a cheer with
  // dance A also ends, with nothing left running.
  driver.runFor(1.05, kFrame);
  expectAt(cheerleader, {h.x - 20, -50}, "gone");
  EXPECT_EQ(cheerleader->getNumberOfRunningActions(), 0u);
}

// Needs no game, since the sound is picked by a static function from the draw and the mode alone.
// Draws 0 and 5 share a sound, and draw 3 gives null in the main menu, so a caller has to expect
// null.
TEST(HUDFeedbackCheerSound, EachDrawHasItsCrowdAndTheMenuNeverSaysGoodJob) {
  const char* const race[] = {"croudCheering3.wav", "croudCheering1.wav", "croudCheering2.wav",
                              "goodJob.wav",        "croudCheering4.wav", "croudCheering3.wav"};
  for (int draw = 0; draw <= 5; ++draw) {
    for (int mode : {GameModeRace, GameModeCashBonusRace, GameModeGarage}) {
      const char* sound = HUDFeedback::cheerSoundForDraw(draw, mode);
      ASSERT_NE(sound, nullptr);
      EXPECT_STREQ(sound, race[draw]) << "draw " << draw << ", mode " << mode;
    }
    const char* menu = HUDFeedback::cheerSoundForDraw(draw, GameModeMainMenu);
    if (draw == 3) {
      EXPECT_EQ(menu, nullptr);
    } else {
      EXPECT_STREQ(menu, race[draw]) << "draw " << draw;
    }
  }
}

TEST_F(HUDFeedbackTest, GarageStatsPanelIsMadeOnceAndRemovedOnRequest) {
  EXPECT_EQ(hud()->getVehicleSelectionStatsDisplay(), nullptr);
  hud()->showVehicleSelectionStatsDisplay(true);
  VehicleSelectionStatsDisplay* panel = hud()->getVehicleSelectionStatsDisplay();
  ASSERT_NE(panel, nullptr);
  hud()->showVehicleSelectionStatsDisplay(true);
  EXPECT_EQ(hud()->getVehicleSelectionStatsDisplay(), panel);
  // Counts by type, because the HUD layer also has other children. The equal pointer above would
  // not reveal a second panel that was added and then forgotten.
  int panels = 0;
  for (const auto& child : hud()->getChildren())
    panels += dynamic_cast<VehicleSelectionStatsDisplay*>(child.get()) ? 1 : 0;
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(panel->getLocalZOrder(), 0);
  EXPECT_NE(panel->getTexture()->getPath().find("statsBackground.png"), std::string::npos);

  hud()->showVehicleSelectionStatsDisplay(false);
  EXPECT_EQ(hud()->getVehicleSelectionStatsDisplay(), nullptr);
  // Showing a truck makes the panel again.
  hud()->showStatsForVehicleNumber(8);
  ASSERT_NE(hud()->getVehicleSelectionStatsDisplay(), nullptr);
  EXPECT_EQ(hud()->getVehicleSelectionStatsDisplay()->getNameLabel()->getString(), "Big Mambo");
}

}  // namespace
