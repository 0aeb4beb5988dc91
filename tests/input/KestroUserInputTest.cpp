/*
 * Drives the input layer with simulated touches and accelerometer readings and checks the pads,
 * the tilt and the overlays that come out. A stub delegate supplies preferences, game mode and
 * race state, which the layer reads during setup and on later calls, so tests change the stub
 * first and then act. Pads are also looked up through the engine's touch pad mapping, the route
 * used by scripts and the desktop. The second fixture adds pictures and a font, which the titles
 * and the cash bonus tip need.
 */
#include "game/KestroUserInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "data/NumberString.h"
#include "engine/base/Ref.h"
#include "engine/drawing/DrawingTest.h"
#include "engine/platform/Director.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "interfaces/GameMode.h"
#include "support/EngineTest.h"
#include "world/NullGameManagerDelegate.h"

namespace {

using engine::Rect;
using engine::TouchPad;
using engine::Vec2;

class InputDelegate : public NullGameManagerDelegate {
public:
  // Preferences are kept as text, so a test can store values such as "nan" that a number field
  // would not let it write as plainly.
  std::map<std::string, std::string> preferences{{"balanceControlType", "0"}, {"balanceSensitivity", "0.5"}};
  bool raceComplete = false, crashed = false;
  int pauseRequests = 0;
  int terrain = 0, level = 0;
  // Stands in for the sky layer and is owned here, so titles put on it can be counted after the
  // input layer has let go of them.
  engine::RefPtr<engine::Node> skyLayer{engine::Node::create()};

  // A key that is not in the map reads as "1", so a test must set a preference itself if it
  // depends on another value.
  NumberString getPlayerPreferenceNumberForKey(const std::string& key) override {
    NumberString value;
    const auto it = preferences.find(key);
    value.setStringValue(it == preferences.end() ? "1" : it->second);
    return value;
  }
  int getTerrainNumber() override { return terrain; }
  int getLevelNumber() override { return level; }
  void addChildToSkyboxLayer(engine::Node* node, int z) override { skyLayer->addChild(node, z); }
  bool getIsRaceComplete() override { return raceComplete; }
  bool getIsVehicleCrashed() override { return crashed; }
  // Counts requests to pause and ignores requests to resume.
  void setGamePaused(bool paused) override { pauseRequests += paused ? 1 : 0; }
};

class KestroUserInputTest : public kestro::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The director is shared by the whole test process, so the window size is saved here and put
    // back in TearDown, or later tests would run on this test's screen.
    previousWin_ = engine::Director::getInstance().getWinSize();
    delegate.gameMode = GameModeRace;
  }
  void TearDown() override {
    // Some tests drop the layer themselves and leave a null pointer here.
    if (input) input->removeFromParent();
    input = nullptr;
    engine::Director::getInstance().setWinSize(previousWin_);
    engine::Director::getInstance().setContentScaleFactor(1.0f);
    engine::Director::getInstance().setScreenDensity(1.0f);
    EngineTest::TearDown();
  }

  // The layer on a screen of the given size, in the running scene so that it receives touches.
  KestroUserInput* makeInput(int balanceType, engine::Size win = {1024, 768}, float scaleFactor = 1.0f,
                             float density = 1.0f) {
    // The order matters: the screen and the balance preference must be in place before setup(),
    // which lays out the pads from them, and the delegate must be set before it because the
    // preference is read through it.
    engine::Director::getInstance().setWinSize(win);
    engine::Director::getInstance().setContentScaleFactor(scaleFactor);
    engine::Director::getInstance().setScreenDensity(density);
    delegate.preferences["balanceControlType"] = std::to_string(balanceType);
    input = KestroUserInput::create();
    input->delegate = &delegate;
    input->setup();
    scene->addChild(input);
    return input;
  }
  static Vec2 centre(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

  InputDelegate delegate;
  engine::RefPtr<KestroUserInput> input;

private:
  engine::Size previousWin_;
};

// Compares with a tolerance because sizes such as 0.15 x 1024 = 153.6 have no exact float value.
void expectRect(const Rect& actual, const Rect& expected, const char* pad) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << pad;
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << pad;
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << pad;
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << pad;
}

TEST_F(KestroUserInputTest, PadsAreLaidOutForTheScreenAndTheBalanceControl) {
  // The density stands last with a default so that rows for plain screens can leave it out. The
  // rotate rectangles of the tilt row are empty and are not compared.
  struct Case {
    const char* name;
    engine::Size win;
    float scaleFactor;
    int balanceType;
    Rect gas, brake, left, right;
    float density = 1.0f;
  };
  // In a row, a pad is 0.15 of the width by 0.3 of the height: at 1024 x 768 that is 153.6 x
  // 230.4, with gas at 1024 - 153.6 = 870.4 and brake one pad further left. The large squares have
  // sides of 0.4 of the width, 192 at 480, and the brake square ends at the top edge: 320 - 192 =
  // 128.
  const Case cases[] = {
      // Touch balancing, wide enough: two pads at each lower corner.
      {"tablet",
       {1024, 768},
       1.0f,
       BalanceControlTouch,
       {870.4f, 0, 153.6f, 230.4f},
       {716.8f, 0, 153.6f, 230.4f},
       {0, 0, 153.6f, 230.4f},
       {153.6f, 0, 153.6f, 230.4f}},
      // 0.15 x 480 = 72 points is under 90: large squares in the four corners' columns.
      {"small phone",
       {480, 320},
       1.0f,
       BalanceControlTouch,
       {288, 0, 192, 192},
       {288, 128, 192, 192},
       {0, 0, 192, 192},
       {0, 192, 192, 192}},
      // The threshold grows with the content scale factor: 153.6 < 180.
      {"high-resolution",
       {1024, 768},
       2.0f,
       BalanceControlTouch,
       {614.4f, 0, 409.6f, 409.6f},
       {614.4f, 358.4f, 409.6f, 409.6f},
       {0, 0, 409.6f, 409.6f},
       {0, 409.6f, 409.6f, 409.6f}},
      // A phone's sharp screen (HD pictures, two pixels per point) lays out as its points say:
      // 0.15 x 844 = 126.6 is over 90, so the pads stand in a row as on a plain screen.
      {"sharp phone",
       {844, 390},
       2.0f,
       BalanceControlTouch,
       {717.4f, 0, 126.6f, 117},
       {590.8f, 0, 126.6f, 117},
       {0, 0, 126.6f, 117},
       {126.6f, 0, 126.6f, 117},
       2.0f},
      // Tilt balancing: gas and brake only, a quarter of the width each.
      {"tilt", {1024, 768}, 1.0f, BalanceControlTilt, {768, 0, 256, 230.4f}, {0, 0, 256, 230.4f}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeInput(c.balanceType, c.win, c.scaleFactor, c.density);
    expectRect(input->getGasPadRect(), c.gas, "gas");
    expectRect(input->getBrakePadRect(), c.brake, "brake");
    if (c.balanceType == BalanceControlTouch) {
      expectRect(input->getRotateLeftPadRect(), c.left, "rotate left");
      expectRect(input->getRotateRightPadRect(), c.right, "rotate right");
    }
    // The desktop finds the same pads; rotate pads are not offered while balancing by tilt.
    ASSERT_EQ(engine::TouchPadMapping::getProvider(), input.get());
    EXPECT_EQ(engine::TouchPadMapping::getProvider()->getTouchPadRect(TouchPad::Gas), input->getGasPadRect());
    EXPECT_EQ(engine::TouchPadMapping::getProvider()->isTiltBalancing(), c.balanceType == BalanceControlTilt);
    EXPECT_EQ(engine::TouchPadMapping::getTouchPadCentre(TouchPad::RotateLeft).has_value(),
              c.balanceType == BalanceControlTouch);
    // The scene, this test and the autorelease pool can each hold a reference. All must go before
    // the layer is destroyed and gives up its place as provider, so that the next row starts with
    // none.
    input->removeFromParent();
    input = nullptr;
    engine::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(engine::TouchPadMapping::getProvider(), nullptr);
  }
}

TEST_F(KestroUserInputTest, PadsFollowTheFingersOnThem) {
  makeInput(BalanceControlTouch);
  // Well above the pads, whose top edge is at 230.4 on this screen.
  const Vec2 outside{512, 700};

  // A finger that slides onto gas presses it from the move on; lifting releases it.
  driver.touchBegan(1, outside);
  EXPECT_FALSE(input->getIsGasPadTouched());
  // A touch that misses the pads still counts as a touch of the screen.
  EXPECT_TRUE(input->getHasScreenBeenTouchedAfterEnablingTouch());
  driver.touchMoved(1, centre(input->getGasPadRect()));
  EXPECT_TRUE(input->getIsGasPadTouched());

  // Several fingers press several pads.
  driver.touchBegan(2, centre(input->getRotateLeftPadRect()));
  driver.touchBegan(3, centre(input->getRotateRightPadRect()));
  EXPECT_TRUE(input->getIsGasPadTouched());
  EXPECT_TRUE(input->getIsRotateLeftPadTouched());
  EXPECT_TRUE(input->getIsRotateRightPadTouched());
  EXPECT_FALSE(input->getIsBrakePadTouched());

  // Ending and cancelling both release a pad, and neither disturbs the finger still on the other
  // one.
  driver.touchEnded(1, centre(input->getGasPadRect()));
  driver.touchCancelled(2);
  EXPECT_FALSE(input->getIsGasPadTouched());
  EXPECT_FALSE(input->getIsRotateLeftPadTouched());
  EXPECT_TRUE(input->getIsRotateRightPadTouched());
  driver.touchMoved(3, outside);
  EXPECT_FALSE(input->getIsRotateRightPadTouched());
}

TEST_F(KestroUserInputTest, AnEleventhFingerIsNotTracked) {
  makeInput(BalanceControlTouch);
  // Fills every slot with fingers held above the pads, so none of them presses anything.
  for (int id = 0; id < KestroUserInput::kTouchCacheSize; ++id) driver.touchBegan(id, {500.0f, 400.0f + id});
  driver.touchBegan(10, centre(input->getGasPadRect()));
  EXPECT_FALSE(input->getIsGasPadTouched());
  // A finger that found no free slot when it went down gains none by moving, even onto a pad.
  driver.touchMoved(10, centre(input->getBrakePadRect()));
  EXPECT_FALSE(input->getIsBrakePadTouched());

  // A lifted finger frees its slot for the next one.
  driver.touchEnded(0, {500, 400});
  driver.touchBegan(11, centre(input->getGasPadRect()));
  EXPECT_TRUE(input->getIsGasPadTouched());
}

TEST_F(KestroUserInputTest, TiltBalancingHasNoRotatePads) {
  makeInput(BalanceControlTilt);
  // Where the rotate pads would be with touch balancing: the lower left is the brake pad here,
  // so use a point above the pads.
  driver.touchBegan(1, {150, 300});
  // The very corner of the window belongs to the brake pad, so a pad's lower and left edges count
  // as inside.
  driver.touchBegan(2, {0, 0});
  EXPECT_FALSE(input->getIsRotateLeftPadTouched());
  EXPECT_FALSE(input->getIsRotateRightPadTouched());
  EXPECT_TRUE(input->getIsBrakePadTouched());
  driver.touchBegan(3, centre(input->getGasPadRect()));
  EXPECT_TRUE(input->getIsGasPadTouched());
}

TEST_F(KestroUserInputTest, DisablingThePadsReleasesAndForgetsHeldFingers) {
  makeInput(BalanceControlTouch);
  const Vec2 gas = centre(input->getGasPadRect());
  driver.touchBegan(1, gas);
  ASSERT_TRUE(input->getIsGasPadTouched());

  input->setTouchPadsEnabled(false);
  EXPECT_FALSE(input->getIsGasPadTouched());
  EXPECT_FALSE(input->getHasScreenBeenTouchedAfterEnablingTouch());
  EXPECT_FALSE(engine::TouchPadMapping::getTouchPadCentre(TouchPad::Gas).has_value());
  // Still within the gas pad, so this move would press it again if the finger were being tracked.
  driver.touchMoved(1, gas + Vec2{1, 1});
  EXPECT_FALSE(input->getIsGasPadTouched());

  // Enabled again, the old finger is still forgotten; a new one counts.
  input->setTouchPadsEnabled(true);
  driver.touchMoved(1, gas);
  EXPECT_FALSE(input->getIsGasPadTouched());
  driver.touchBegan(2, gas);
  EXPECT_TRUE(input->getIsGasPadTouched());

  // Without the touch controls no touch reaches the layer at all.
  input->setTouchControlsEnabled(false);
  EXPECT_FALSE(input->getIsGasPadTouched());
  driver.touchBegan(3, gas);
  EXPECT_FALSE(input->getIsGasPadTouched());
  EXPECT_FALSE(input->getHasScreenBeenTouchedAfterEnablingTouch());
}

TEST_F(KestroUserInputTest, TouchBalancingTiltsBySensitivityWithRightWinning) {
  // A stored 0.5 gives a tilt of 0.65 and a stored 1 gives 1, so the preference is not used as the
  // tilt directly.
  delegate.preferences["balanceSensitivity"] = "0.5";  // s = 0.65
  makeInput(BalanceControlTouch);
  EXPECT_FLOAT_EQ(input->getInputState().tilt, 0.0f);
  // Pressed the way scripts and desktop keys press them: a finger on the centre the engine reports.
  auto press = [&](int finger, TouchPad pad) {
    const std::optional<Vec2> at = engine::TouchPadMapping::getTouchPadCentre(pad);
    // An assertion in a lambda leaves just the lambda, so on failure the test goes on without this
    // finger.
    ASSERT_TRUE(at.has_value());
    driver.touchBegan(finger, *at);
  };

  press(1, TouchPad::RotateLeft);
  EXPECT_FLOAT_EQ(input->getInputState().tilt, 0.65f);
  // Left is still held. The result is the full right tilt, not the zero that adding the two would
  // give.
  press(2, TouchPad::RotateRight);
  EXPECT_FLOAT_EQ(input->getInputState().tilt, -0.65f);

  press(3, TouchPad::Gas);
  press(4, TouchPad::Brake);
  const KestroInputState state = input->getInputState();
  EXPECT_TRUE(state.gas);
  EXPECT_TRUE(state.brake);
  EXPECT_FALSE(state.brakeNoReverse);
  // The finger lifts far away from the gas pad, yet gas is released: the touch is matched by its
  // id and not by its position.
  driver.touchEnded(3, {0, 0});
  EXPECT_FALSE(input->getInputState().gas);
}

TEST_F(KestroUserInputTest, TiltBalancingReadsTheAccelerometer) {
  delegate.preferences["balanceSensitivity"] = "1";  // s = 1
  makeInput(BalanceControlTilt);
  ASSERT_NE(input->getAccelValues(), nullptr);

  // The x reading changes sign on the way in, while y and z keep theirs.
  driver.accelerate(-0.4, 0.2, -0.9);
  // The tilt reading is kept in whole steps of 1/4096 g (a recorded run stores it as such).
  const float x = input->getAccelValues()->getAccelX();
  // 0.4 x 4096 = 1638.4 is rounded to 1638, which reads back as about 0.3999. Rounding can be off
  // by half a step at most, hence the tolerance.
  EXPECT_NEAR(x, 0.4f, 0.5 / 4096);
  // Multiplying by a power of two is exact in floating point, so a whole number here proves that
  // the value lies on a step.
  EXPECT_EQ(x * 4096.0f, std::nearbyint(x * 4096.0f));
  EXPECT_FLOAT_EQ(input->getAccelValues()->getAccelY(), 0.2f);
  EXPECT_FLOAT_EQ(input->getAccelValues()->getAccelZ(), -0.9f);
  EXPECT_EQ(input->getInputState().tilt, x);

  // Beyond 1 g the reading is passed on; the truck limits its own torque.
  driver.accelerate(2.0, 0, 0);
  EXPECT_FLOAT_EQ(input->getInputState().tilt, -2.0f);

  // A broken reading must not reach the physics: logged once, read as no tilt.
  driver.accelerate(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  // Finite as a double but far beyond the range of a float, so it has to be caught like the NaN
  // before it. The two bad readings together leave one log line.
  driver.accelerate(1e300, 0, 0);
  EXPECT_EQ(input->getInputState().tilt, 0.0f);
  EXPECT_TRUE(loggedContaining("not a finite number"));
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& l) { return l.find("not a finite number") != std::string::npos; }),
            1);
  // A good reading after bad ones is used again at once.
  driver.accelerate(-0.5, 0, 0);
  EXPECT_FLOAT_EQ(input->getInputState().tilt, 0.5f);
}

TEST_F(KestroUserInputTest, TheAccelerometerStartsInARaceAndKeepsRunning) {
  // Outside a race, setup creates no accelerometer even though tilt balancing is chosen, and the
  // tilt then reads as zero.
  delegate.gameMode = GameModeMainMenu;
  makeInput(BalanceControlTilt);
  EXPECT_EQ(input->getAccelValues(), nullptr);
  EXPECT_EQ(input->getInputState().tilt, 0.0f);

  delegate.gameMode = GameModeCashBonusRace;
  // Neither the new mode nor the new preference is noticed until this call, which reads both
  // again.
  input->updateBalanceControlType();
  AccelerometerValues* accel = input->getAccelValues();
  ASSERT_NE(accel, nullptr);
  EXPECT_TRUE(accel->getIsRunning());
  EXPECT_EQ(accel->getParent(), input.get());

  // Switching to touch balancing leaves it running; the pads take over the tilt.
  delegate.preferences["balanceControlType"] = "0";
  input->updateBalanceControlType();
  EXPECT_EQ(input->getAccelValues(), accel);
  EXPECT_TRUE(accel->getIsRunning());
  // The reading still arrives in the accelerometer, but with no rotate pad pressed the tilt stays
  // at zero.
  driver.accelerate(-1, 0, 0);
  EXPECT_EQ(input->getInputState().tilt, 0.0f);
  EXPECT_FLOAT_EQ(accel->getAccelX(), 1.0f);
}

TEST_F(KestroUserInputTest, SensitivityOutsideItsRangeIsBroughtIntoIt) {
  struct Case {
    const char* stored;
    float expected;
  };
  // Finite values are clamped to 0 to 1, while those that are not finite become 0.5. Infinity
  // therefore gives 0.5 and not the upper limit.
  const Case cases[] = {{"0.25", 0.25f}, {"3", 1.0f}, {"-1", 0.0f}, {"nan", 0.5f}, {"inf", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    delegate.preferences["balanceSensitivity"] = c.stored;
    makeInput(BalanceControlTouch);
    EXPECT_FLOAT_EQ(input->getBalanceSensitivity(), c.expected);
    input->removeFromParent();
    input = nullptr;
  }
}

TEST_F(KestroUserInputTest, ThePauseKeyPausesOnlyARaceInProgress) {
  makeInput(BalanceControlTouch);
  engine::TouchPadProvider* provider = engine::TouchPadMapping::getProvider();
  ASSERT_EQ(provider, input.get());
  provider->onPauseRequested();
  EXPECT_EQ(delegate.pauseRequests, 1);

  // Each condition that forbids pausing is set alone and cleared before the next, so each must
  // block the request by itself. The count stays at the 1 from the race in progress.
  delegate.raceComplete = true;
  provider->onPauseRequested();
  delegate.raceComplete = false;
  delegate.crashed = true;
  provider->onPauseRequested();
  delegate.crashed = false;
  delegate.gameMode = GameModeGarage;
  provider->onPauseRequested();
  EXPECT_EQ(delegate.pauseRequests, 1);
}

TEST_F(KestroUserInputTest, OverlaysAreForwardedAndKeptSingle) {
  engine::RefPtr<engine::Node> hudLayer = engine::Node::create();
  scene->addChild(hudLayer);
  makeInput(BalanceControlTouch);
  // The options node is added to the layer's parent, so the layer is moved under a node whose
  // children the test can count. The fixture's reference keeps it alive between the two calls.
  input->removeFromParent();
  hudLayer->addChild(input);

  input->showPauseMenu(true);
  EXPECT_TRUE(input->getKestroMenu()->getIsPauseMenuShown());
  EXPECT_TRUE(input->getIsPauseMenuShown());
  input->showPauseMenu(false);
  EXPECT_FALSE(input->getIsPauseMenuShown());

  engine::Node* options = input->showOptionsNode(true);
  ASSERT_NE(options, nullptr);
  // Asking twice must return the node already shown and not stack a second one.
  EXPECT_EQ(input->showOptionsNode(true), options);
  EXPECT_EQ(options->getParent(), hudLayer.get());
  EXPECT_EQ(options->getLocalZOrder(), 2000);
  EXPECT_TRUE(input->getIsOptionsNodeActive());
  EXPECT_EQ(input->showOptionsNode(false), nullptr);
  EXPECT_FALSE(input->getIsOptionsNodeActive());
  // The one child left is the input layer itself.
  EXPECT_EQ(hudLayer->getChildrenCount(), 1u);

  // Without the pictures the titles stay away rather than failing.
  input->showGameTitleSprite();
  EXPECT_EQ(input->getTitleSprite(), nullptr);
  // Removing a title when there is none must be harmless.
  input->removeTheTitleSprite();
}

// Titles and the cash-bonus tip, with their pictures and font in a resource folder.
class KestroUserInputOverlaysTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    writePng("titles.png", 200, 50);
    writePng("blankPanel.png", 100, 60);
    writePng("whiteFont.png", 32, 32);
    // The font describes a single character, code 70, the letter F. That is enough to load it,
    // since the tests compare the label's text and not its drawn width.
    dir.write("whiteFont.fnt",
              "info face=\"White\" size=10\r\n"
              "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\r\n"
              "page id=0 file=\"whiteFont.png\"\r\n"
              "chars count=1\r\n"
              "char id=70 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\r\n");
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage("titles.png");
    ASSERT_NE(texture, nullptr);
    // The titles share one 200 x 50 area of the same picture, so these tests can tell them apart
    // by parent and order but not by image.
    for (const char* name : {"gameTitle.png", "selectLocation.png", "selectVehicle.png", "selectLevel.png"})
      engine::SpriteFrameCache::getInstance().addSpriteFrame(
          engine::SpriteFrame::createWithTexture(texture, {0, 0, 200, 50}), name);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, {0, 0, 20, 20}), "treasureForHud.png");
    delegate.gameMode = GameModeCashBonusRace;
    input = KestroUserInput::create();
    input->delegate = &delegate;
    input->setup();
    scene->addChild(input);
  }
  void TearDown() override {
    // The layer leaves the scene before the base fixture is torn down, and before the delegate it
    // points to is destroyed with the fixture.
    input->removeFromParent();
    input = nullptr;
    DrawingTest::TearDown();
  }

  InputDelegate delegate;
  engine::RefPtr<KestroUserInput> input;
};

TEST_F(KestroUserInputOverlaysTest, OneTitleAtATimeOnItsLayer) {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  input->showGameTitleSprite();
  engine::Sprite* title = input->getTitleSprite();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getParent(), delegate.skyLayer.get());
  EXPECT_EQ(title->getLocalZOrder(), 1);
  // 0.6 of the window wide, the top edge 1.5 % of the height below the top.
  const float scale = 0.6f * win.width / 200;
  EXPECT_FLOAT_EQ(title->getScale(), scale);
  // 25 is half the picture's height, so the centre position plus 25 times the scale is the top
  // edge.
  EXPECT_FLOAT_EQ(title->getPositionY() + 25 * scale, win.height * 0.985f);

  input->showSelectLevelTitleSprite();
  // The level title belongs to the input layer, so an empty sky layer proves that the game title
  // was taken down first.
  EXPECT_EQ(delegate.skyLayer->getChildrenCount(), 0u);
  ASSERT_NE(input->getTitleSprite(), nullptr);
  EXPECT_EQ(input->getTitleSprite()->getParent(), input.get());
  EXPECT_EQ(input->getTitleSprite()->getLocalZOrder(), 10000);

  input->removeTheTitleSprite();
  EXPECT_EQ(input->getTitleSprite(), nullptr);
  input->showSelectVehicleTitleSprite();
  // Both titles go to the sky layer; a single child there shows that the second replaced the
  // first.
  input->showSelectLocationTitleSprite();
  EXPECT_EQ(delegate.skyLayer->getChildrenCount(), 1u);
}

TEST_F(KestroUserInputOverlaysTest, TheCashBonusTipNamesTheAmount) {
  struct Case {
    int terrain, level;
    const char* text;
    bool icon;
  };
  // The expected text also fixes the thousands separator in the amount. The map line and the icon
  // come together in the first case and are both absent in the second.
  const Case cases[] = {{0, 8, "Find the $25,000.\nSee map:", true}, {2, 7, "Find the $25,000.", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    delegate.terrain = c.terrain;
    delegate.level = c.level;
    // The layer may have other children, so the tip is measured by what it adds: two nodes, or
    // three with the icon.
    const std::size_t before = input->getChildrenCount();
    input->showFindTheStarLevelTip(true, 25000);
    input->showFindTheStarLevelTip(true, 25000);  // already shown: nothing more
    ASSERT_NE(input->getTipLabel(), nullptr);
    EXPECT_EQ(input->getTipLabel()->getString(), c.text);
    EXPECT_EQ(input->getChildrenCount(), before + (c.icon ? 3u : 2u));
    input->showFindTheStarLevelTip(false);
    EXPECT_EQ(input->getTipLabel(), nullptr);
    // Back to the starting count, so hiding removes every node the tip added, not just the label.
    EXPECT_EQ(input->getChildrenCount(), before);
  }
}

}  // namespace
