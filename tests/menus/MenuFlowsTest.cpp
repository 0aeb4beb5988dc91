// Paths between screens as a player takes them: leaving a race through its menus, switching away
// and back during the end panels, two fingers on two buttons, the keyboard's pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/KestroAudio.h"
#include "data/NumberString.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroRaceTimer.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuFocus.h"
#include "menus/MenuGarage.h"
#include "menus/MenuLocalRecords.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsKeysPage.h"
#include "menus/OptionsNode.h"
#include "menus/SliderControl.h"
#include "menus/SoundMenuItem.h"
#include "player/KestroPlayerStats.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// One frame at 60 Hz. The tests step the game in this unit, so a loop of 60 * 30 steps covers
// thirty seconds of game time.
constexpr float kFrame = 1.0f / 60.0f;

// The flat fixture game with a cash-bonus track "0_7" and the first race "0_0" beside the race
// "0_2", heard through the recording audio engine.
class MenuFlowsTest : public kestro::test::FlatTrackGameTest {
protected:
  // The recorder goes in before the base set-up, so any sound or volume the game sets while it
  // starts already reaches it.
  void SetUp() override {
    engine::Director::getInstance().setAudioEngine(&audio);
    FlatTrackGameTest::SetUp();
  }
  // The reverse of SetUp: the game is torn down while the recorder is still installed, and only
  // then is the pointer cleared. The recorder is a member of this fixture and dies with it, while
  // the Director outlives each test and must not keep its address.
  void TearDown() override {
    FlatTrackGameTest::TearDown();
    engine::Director::getInstance().setAudioEngine(nullptr);
  }
  // Adds to the base fixture's worlds, as pairs of a world name and its track text. A world that a
  // test loads by name has to be in this list or in the base's. The texts of "0_7" and "0_8"
  // differ only in the countdown line, which gives "0_8" one second.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    auto all = FlatTrackGameTest::worlds();
    all.emplace_back("0_7", trackStart() + "shape angle=0\nshape angle=0\n");
    all.emplace_back("0_8", trackStart() + "raceTimerCountDown s=1\nshape angle=0\nshape angle=0\n");
    all.emplace_back("selectLocation", trackStart() + "shape angle=0\n");
    all.emplace_back("0_0", trackStart() + "shape angle=0\nshape angle=0\n");  // a new player's first race
    return all;
  }

  // Looked up afresh at each call, as menu() is, so the test bodies need not carry a menu pointer
  // across a world load.
  KestroUserInput* input() { return manager->getKestroUserInput(); }
  KestroMenu* menu() { return input()->getKestroMenu(); }
  // Gives null for a name the registry does not hold. The quit test relies on that, and tap()
  // turns a null into a failure rather than a crash.
  static SoundMenuItem* button(const engine::Dictionary* registry, const std::string& name) {
    return SoundMenuItem::getSoundMenuItemByName(name, registry);
  }
  // Null also when there is no pause menu at all, so visiblePauseButtons() can ask for each name
  // without checking which screen is up.
  SoundMenuItem* pauseButton(const std::string& name) {
    return menu()->getRacingPauseMenu() ? button(menu()->getRacingPauseMenu()->getButtons(), name) : nullptr;
  }
  // The half size is taken in the node's own space and then converted, so the place and scale of
  // the node and its parents are accounted for. A node of 80 by 40 is asked for its local point
  // (40, 20).
  static engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
  }
  // Presses and releases at the node's centre with a frame after each, so the touch takes the same
  // way as a real one. The point is worked out once, before the press, because the node may have
  // moved or gone by the release. A failed assertion here leaves only this helper; the test that
  // called it runs on.
  void tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    // A press can load another world and drop the menu the button belongs to. This reference keeps
    // the node alive until the tap is over.
    engine::RefPtr<engine::Node> keep(node);
    const engine::Vec2 p = centreOf(node);
    // Each tap takes a new finger id, so it cannot be mistaken for the finger before it.
    driver.touchBegan(++finger, p);
    driver.step(kFrame);
    driver.touchEnded(finger, p);
    driver.step(kFrame);
  }
  // Terrain and level are set before the load, so the new world comes up with them. The level has
  // to match the number after the underscore in the name, as 7 does for "0_7"; the terrain is 0
  // for every race here. The load is followed by 0.1 s, which is six frames.
  void startRace(const char* world, int level) {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(level);
    manager->loadNewWorld(world);
    driver.runFor(0.1, kFrame);
  }
  // Drives the fixture race over its finish line.
  void finishRace() {
    startRace("0_2", 2);
    // With the 0.1 s that startRace() has already run, the race is two seconds old when the gas
    // goes down.
    driver.runFor(1.9, kFrame);
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    ASSERT_TRUE(gas.has_value());
    driver.touchBegan(99, *gas);
    // Stops at the first frame in which the race is complete. The limit of 1800 frames, thirty
    // seconds, turns a truck that never arrives into a failed assertion below instead of an
    // endless loop.
    for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
    // The gas is let go before the result is asserted, so no finger is still held when the panel
    // comes up or when the check fails.
    driver.touchEnded(99, *gas);
    ASSERT_TRUE(manager->getIsRaceComplete());
    driver.runFor(0.4, kFrame);  // the panel slides in
  }
  // Always starts a new race, so callers may use it from any screen. It ends with the crash panel
  // up.
  void crash() {
    startRace("0_2", 2);
    driver.runFor(2.0, kFrame);
    // The wreck is made by setting the health, not by driving into something, so it does not
    // depend on the track. The half second after it lets the game notice and raise the panel.
    manager->getPlayersCharacter()->setVehicleHealthToPercent(0);
    driver.runFor(0.5, kFrame);
    ASSERT_TRUE(menu()->getIsCrashPanelShown());
  }
  // Reports the bank as found directly, so the truck does not have to reach one. The check on the
  // level type comes first, because the results wanted here are those of a cash-bonus race.
  void findTheBank() {
    startRace("0_7", 7);
    ASSERT_TRUE(manager->getIsCashBonusLevel());
    manager->onBankFound();
    driver.runFor(0.4, kFrame);
    ASSERT_TRUE(menu()->getIsFinishLineStatsShown());
  }
  // The frame in between lets the game run once in its suspended state. The 0.3 s after the return
  // gives a pause menu that wrongly opens time to show itself.
  void switchAwayAndBack() {
    manager->gameApplicationWillResignActive();
    driver.step(kFrame);
    manager->gameApplicationDidBecomeActive();
    driver.runFor(0.3, kFrame);
  }
  // What a player sees of the pause menu: the visible buttons by name, and the crash panel's places.
  std::vector<std::string> visiblePauseButtons() {
    // The result follows the order of the names below, not the places on the screen, so expected
    // lists must be written in that order: "menu" before "redo". The buttons of the leave question
    // are not among the names, and so an open question reads as an empty list.
    std::vector<std::string> names;
    for (const char* name : {"pause", "play", "configure", "garage", "menu", "redo"})
      if (SoundMenuItem* b = pauseButton(name); b && b->isVisible()) names.push_back(name);
    return names;
  }
  float effectsVolume() const { return audio.getEffectsVolume(); }

  engine::NullAudioEngine audio;
  // The last finger id handed out. It is raised before use, so the first tap of a test is finger
  // 1.
  int finger = 0;
};

// Goes through six ways out of a race, its results or its crash, and after each compares both the
// live effects volume and the one kept for restoring with the player's preference. The preference
// is read at the start, before anything can mute.
TEST_F(MenuFlowsTest, TheEffectsComeBackWhenTheScreenThatMutedThemGoesAway) {
  const float volume = manager->getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue();
  // With a preference of 0 a volume left muted would equal the expected one, and the comparisons
  // below would prove nothing.
  ASSERT_GT(volume, 0.0f);
  // A name for the failure trace and the taps that make up the way.
  struct Case {
    const char* path;
    std::function<void()> walk;
  };
  const Case cases[] = {
      {"pause, main menu",
       [&] {
         startRace("0_2", 2);
         tap(pauseButton("pause"));
         EXPECT_EQ(effectsVolume(), 0.0f) << "the pause column mutes";
         tap(pauseButton("menu"));
         tap(pauseButton("leaveYes"));
       }},
      {"pause, garage",
       [&] {
         startRace("0_2", 2);
         tap(pauseButton("pause"));
         tap(pauseButton("garage"));
         tap(pauseButton("leaveYes"));
       }},
      {"pause, options, retry",
       [&] {
         startRace("0_2", 2);
         tap(pauseButton("pause"));
         tap(pauseButton("configure"));
         // The options are still open when retry is tapped, so leaving by this way has to close
         // the panel and lift its mute along with that of the pause.
         tap(pauseButton("redo"));
         tap(pauseButton("leaveYes"));
       }},
      {"pause, options, resume",
       [&] {
         startRace("0_2", 2);
         tap(pauseButton("pause"));
         tap(pauseButton("configure"));
         tap(pauseButton("play"));
       }},
      {"results, options, exit",
       [&] {
         finishRace();
         tap(button(menu()->getFinishLineMenu()->getButtons(), "configure"));
         EXPECT_EQ(effectsVolume(), 0.0f) << "the options panel mutes";
         // tap() aims at where the button stands at that moment, so the panel gets time to arrive
         // before its exit is pressed.
         driver.runFor(0.4, kFrame);
         tap(button(input()->getOptionsNode()->getButtons(), "exit"));
       }},
      {"crash, retry",
       [&] {
         crash();
         tap(pauseButton("redo"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.walk();
    driver.runFor(0.1, kFrame);
    EXPECT_FALSE(input()->getIsOptionsNodeActive());
    EXPECT_FLOAT_EQ(effectsVolume(), volume);
    // Two mutes can lie on each other, as with options over pause. If the second one stored the
    // volume it found, 0 would replace, say, 0.8, and the restore would bring back silence. The
    // live volume alone might not show that.
    EXPECT_FLOAT_EQ(manager->getKestroAudio()->getSavedEffectsVolume(), volume) << "no muted 0 kept to restore";
    // Brings every case back to the start screen for the next one, and at the same time shows that
    // a world load does not restore a stale volume.
    manager->loadNewWorld("menu");
    EXPECT_FLOAT_EQ(effectsVolume(), volume) << "and the next world load keeps it";
  }
}

TEST_F(MenuFlowsTest, TheVolumeChosenInTheOptionsSetsEffectsAndMusicInEveryMode) {
  // A place the options can be opened from; open goes there and returns the panel.
  struct Case {
    const char* where;
    std::function<OptionsNode*()> open;
  };
  const Case cases[] = {
      {"start screen",
       [&] {
         driver.runFor(0.5, kFrame);
         tap(button(menu()->getStartScene()->getButtons(), "configure"));
         return input()->getOptionsNode();
       }},
      {"results",
       [&] {
         finishRace();
         tap(button(menu()->getFinishLineMenu()->getButtons(), "configure"));
         return input()->getOptionsNode();
       }},
  };
  float chosen = 0.8f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    OptionsNode* options = c.open();
    ASSERT_NE(options, nullptr);
    driver.runFor(0.4, kFrame);
    // The slider is set by value, without a drag, so the volume is exactly the chosen number. The
    // panel is then closed with a real tap.
    options->getVolumeSlider()->setValue(chosen);
    tap(button(options->getButtons(), "exit"));
    driver.runFor(0.1, kFrame);
    EXPECT_FLOAT_EQ(effectsVolume(), chosen);
    // One slider feeds both volumes: the effects take its value as it is, the music takes it times
    // the factor.
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), chosen * KestroAudio::kMusicVolumeFactor);
    // The second place uses another value. With 0.8 again the checks could pass on what the first
    // place had left behind.
    chosen = 0.2f;
  }
}

TEST_F(MenuFlowsTest, SwitchingAwayAndBackLeavesTheEndPanelsAsTheyWere) {
  // An end panel, how to get to it, and what must still be seen of the pause menu there.
  struct Case {
    const char* panel;
    std::function<void()> reach;
    std::vector<std::string> pauseButtons;  // visible ones; none once the results replaced the menu
  };
  const Case cases[] = {
      {"crash panel", [&] { crash(); }, {"menu", "redo"}},
      {"results panel", [&] { finishRace(); }, {}},
      {"cash-bonus results", [&] { findTheBank(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    c.reach();
    // Read before switching away, this is the state each round has to find again. Exactly one of
    // the two panels is expected, so the results flag is checked as its opposite.
    const bool crashed = menu()->getIsCrashPanelShown();
    // The second round starts from whatever the first return left behind, so a state that only
    // breaks on the second switch is caught too.
    for (int round = 0; round < 2; ++round) {
      switchAwayAndBack();
      EXPECT_FALSE(manager->getIsGamePaused());
      EXPECT_FALSE(menu()->getIsPauseMenuShown());
      EXPECT_EQ(visiblePauseButtons(), c.pauseButtons);
      EXPECT_EQ(menu()->getIsCrashPanelShown(), crashed);
      EXPECT_EQ(menu()->getIsFinishLineStatsShown(), !crashed);
      if (crashed) {
        // The crash panel places its two buttons at column positions 2 and 3. Checking the
        // positions as well as the visibility catches a return that lays the column out anew for
        // an ordinary pause.
        EXPECT_EQ(pauseButton("redo")->getPosition(), menu()->getRacingPauseMenu()->getColumnPosition(2));
        EXPECT_EQ(pauseButton("menu")->getPosition(), menu()->getRacingPauseMenu()->getColumnPosition(3));
      }
    }
    // The panel still leads on.
    if (crashed) {
      // One tap is enough here: with the race over, no leave question comes between the button and
      // the start screen.
      tap(pauseButton("menu"));
    } else {
      tap(button(menu()->getFinishLineMenu()->getButtons(), "menu"));
    }
    EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  }
}

// Calls the pause request directly and follows it through three states: a race being driven, a
// pause with the options open, and the end panels, where it has to change nothing.
TEST_F(MenuFlowsTest, EscapeTogglesThePauseColumnOnlyWhileTheRaceIsDriven) {
  startRace("0_2", 2);
  KestroUserInput* keys = input();
  keys->onPauseRequested();
  EXPECT_TRUE(manager->getIsGamePaused());
  EXPECT_TRUE(menu()->getIsPauseMenuShown());
  keys->onPauseRequested();
  EXPECT_FALSE(manager->getIsGamePaused()) << "a second press resumes";
  EXPECT_FALSE(menu()->getIsPauseMenuShown());
  EXPECT_EQ(visiblePauseButtons(), std::vector<std::string>{"pause"});

  // Paused with the options open: the key resumes and closes them, as resume does.
  keys->onPauseRequested();
  tap(pauseButton("configure"));
  ASSERT_TRUE(keys->getIsOptionsNodeActive());
  keys->onPauseRequested();
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_FALSE(keys->getIsOptionsNodeActive());

  // Each end panel is reached from a new race. The request must then neither pause the finished
  // race nor bring the pause button back.
  for (const auto& [panel, reach] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"crash", [&] { crash(); }}, {"results", [&] { finishRace(); }}, {"cash-bonus results", [&] {
                                                                               findTheBank();
                                                                             }}}) {
    SCOPED_TRACE(panel);
    reach();
    keys->onPauseRequested();
    EXPECT_FALSE(manager->getIsGamePaused());
    EXPECT_FALSE(menu()->getIsPauseMenuShown());
    const std::vector<std::string> shown = visiblePauseButtons();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "pause"), shown.end()) << "no pause button over an end panel";
  }
}

// A gamepad that comes or goes mid-race leaves the race paused, never resumed; its stick leans in
// proportion while the race balances by the pads.
TEST_F(MenuFlowsTest, AGamepadPluggedInOrOutPausesTheRace) {
  startRace("0_2", 2);
  KestroUserInput* keys = input();
  // The sensitivity preference is spread from 0 to 1 onto 0.3 to 1, so the lowest setting still
  // leans. A preference of 0.5 gives 0.65, and half a stick to the right then has to read as a
  // tilt of -0.325.
  const float s = manager->getPlayerPreferenceNumberForKey("balanceSensitivity").floatValue() * 0.7f + 0.3f;
  keys->setStickLean(0.5f);
  EXPECT_FLOAT_EQ(keys->getInputState().tilt, -0.5f * s) << "right leans as the right pad does, by half";
  // The stick is centred again so that no lean is carried into the rest of the test.
  keys->setStickLean(0);
  // There is no resume between the two changes. The second one meets a race that is already
  // paused, and a handler that toggled the pause would set it running.
  for (int change = 0; change < 2; ++change) {
    keys->onControllersChanged();
    EXPECT_TRUE(manager->getIsGamePaused()) << "change " << change;
    EXPECT_TRUE(menu()->getIsPauseMenuShown());
  }
  tap(pauseButton("play"));
  crash();
  keys->onControllersChanged();
  EXPECT_FALSE(manager->getIsGamePaused()) << "the crash panel stays as it is";
}

// Leaving a race that is under way, or starting it again, from the pause column asks first; the
// crash panel's buttons do not (that race is over).
TEST_F(MenuFlowsTest, LeavingARaceFromThePauseColumnAsksFirst) {
  MenuRacingPause* pause = nullptr;
  for (const char* leave : {"menu", "garage", "redo"}) {
    SCOPED_TRACE(leave);
    startRace("0_2", 2);
    // Fetched after the race has loaded, in every round, since the load may have made a new menu.
    pause = menu()->getRacingPauseMenu();
    tap(pauseButton("pause"));
    tap(pauseButton(leave));
    EXPECT_TRUE(pause->getIsLeaveQuestionShown());
    EXPECT_TRUE(manager->getIsGamePaused()) << "still in the race, paused";
    EXPECT_EQ(visiblePauseButtons(), std::vector<std::string>{}) << "the column waits behind the question";
    tap(pauseButton("leaveNo"));
    EXPECT_FALSE(pause->getIsLeaveQuestionShown());
    EXPECT_EQ(visiblePauseButtons(), (std::vector<std::string>{"play", "configure", "garage", "menu", "redo"}));
    // The same button is asked three times in one race: answered no by its button, no by the back
    // request, and then yes. This shows that a refused question can be raised again.
    tap(pauseButton(leave));
    input()->onBackRequested();
    EXPECT_FALSE(pause->getIsLeaveQuestionShown()) << "Esc answers no";
    EXPECT_TRUE(manager->getIsGamePaused());
    tap(pauseButton(leave));
    tap(pauseButton("leaveYes"));
    driver.runFor(0.1, kFrame);
    // Leaving has to lift the pause as well; otherwise the next world would come up standing
    // still.
    EXPECT_FALSE(manager->getIsGamePaused());
    // The name is wrapped in a string because == on two char pointers would compare addresses and
    // not text. What is neither "menu" nor "garage" is "redo", which stays in race mode.
    EXPECT_EQ(manager->getGameMode(), std::string(leave) == "menu"     ? GameModeMainMenu
                                      : std::string(leave) == "garage" ? GameModeGarage
                                                                       : GameModeRace);
  }
  crash();
  tap(pauseButton("menu"));
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "the crash panel leaves at once";
}

// Esc goes back one screen on every screen that has a way back, and pauses and resumes a race.
TEST_F(MenuFlowsTest, EscapeGoesBackOneScreen) {
  // Sends one back request and gives the screens 0.6 s to change, so each call below stands for a
  // single step back.
  const auto esc = [&] {
    input()->onBackRequested();
    driver.runFor(0.6, kFrame);
  };
  manager->loadNewWorld("selectLocation");
  driver.runFor(0.5, kFrame);
  tap(button(menu()->getSelectLocationMenu()->getButtons(), "m1"));
  driver.runFor(1.0, kFrame);
  ASSERT_NE(menu()->getSelectLevelMenu(), nullptr);
  esc();
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr) << "levels back to the locations";
  EXPECT_EQ(manager->getGameMode(), GameModeSelectLocation);
  esc();
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "locations back to the start screen";

  tap(button(menu()->getStartScene()->getButtons(), "leaderBoards"));
  driver.runFor(0.5, kFrame);
  ASSERT_NE(menu()->getStartScene()->getLocalRecords(), nullptr);
  esc();
  EXPECT_EQ(menu()->getStartScene()->getLocalRecords(), nullptr) << "the records panel closes";
  tap(button(menu()->getStartScene()->getButtons(), "configure"));
  driver.runFor(0.5, kFrame);
  ASSERT_TRUE(input()->getIsOptionsNodeActive());
  esc();
  EXPECT_FALSE(input()->getIsOptionsNodeActive()) << "the options close";
  // Closing the panel also has to give the start screen its own buttons back.
  EXPECT_TRUE(button(menu()->getStartScene()->getButtons(), "play")->isVisible());
  esc();
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "the start screen stays";

  manager->loadNewWorld("garage");
  driver.runFor(0.5, kFrame);
  esc();
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "the garage back to the start screen";

  startRace("0_2", 2);
  esc();
  EXPECT_TRUE(manager->getIsGamePaused());
  tap(pauseButton("configure"));
  ASSERT_TRUE(input()->getIsOptionsNodeActive());
  // Back undoes one layer at a time: first the options, then the pause. The pause request differs,
  // since from the same state it closes the options and resumes at once.
  esc();
  EXPECT_FALSE(input()->getIsOptionsNodeActive()) << "options from the pause close to the column";
  EXPECT_TRUE(manager->getIsGamePaused());
  esc();
  EXPECT_FALSE(manager->getIsGamePaused()) << "and the race resumes";
}

// Where the platform can end the game, the start screen has a quit button that saves and ends it.
TEST_F(MenuFlowsTest, TheStartScreenQuitsWhereThePlatformCan) {
  driver.runFor(0.5, kFrame);
  EXPECT_EQ(button(menu()->getStartScene()->getButtons(), "quit"), nullptr) << "no quit on a phone or a page";
  // Set before the menu world is loaded again, since the start screen already standing was built
  // without the button.
  engine::Director::getInstance().setCanQuit(true);
  manager->loadNewWorld("menu");
  driver.runFor(0.5, kFrame);
  SoundMenuItem* quit = button(menu()->getStartScene()->getButtons(), "quit");
  ASSERT_NE(quit, nullptr);
  // Changes a preference just before quitting, so that finding 0.25 in the saved data shows the
  // quit itself wrote it.
  manager->updatePlayerPreferenceNumber(NumberString(0.25f), "gameSoundVolume");
  tap(quit);
  // The Director is shared by all tests in the process, so the flag is taken back as soon as the
  // tap is done.
  engine::Director::getInstance().setCanQuit(false);
  EXPECT_TRUE(engine::Director::getInstance().isEnding());
  // A separate stats object loads from storage, so it cannot simply repeat what the running game
  // holds in memory.
  KestroPlayerStats saved;
  saved.loadPlayerDataForAnonymousPlayer();
  EXPECT_FLOAT_EQ(saved.getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue(), 0.25f)
      << "saved before it ended";
}

TEST_F(MenuFlowsTest, TwoButtonsReleasedTogetherFireOnlyTheOneStillShown) {
  startRace("0_2", 2);
  tap(pauseButton("pause"));
  ASSERT_TRUE(menu()->getIsPauseMenuShown());
  // Resume and options held at once: resume goes first and hides the column, options then has
  // nothing left to open.
  const engine::Vec2 play = centreOf(pauseButton("play")), configure = centreOf(pauseButton("configure"));
  driver.touchBegan(1, play);
  driver.touchBegan(2, configure);
  driver.step(kFrame);
  // Both fingers are lifted with no frame in between. The options button therefore has to take
  // account, at its own release, of what the first release has just done.
  driver.touchEnded(1, play);
  driver.touchEnded(2, configure);
  driver.step(kFrame);
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_FALSE(input()->getIsOptionsNodeActive()) << "the hidden options button did not fire";
}

// Whatever is changed in the options opened from the pause column, the race stays paused: no
// pad comes back over the column's buttons, no music plays, until the race resumes.
TEST_F(MenuFlowsTest, WhatTheOptionsChangeUnderThePauseWaitsForTheResume) {
  HUDFeedback* hud = input()->getHudFeedback();
  // Lists the pads the player can see by name, so a failure tells which one came back. A sprite
  // that does not exist counts as not shown.
  auto shownPads = [&] {
    std::vector<std::string> shown;
    const std::pair<const char*, engine::Sprite*> pads[] = {{"gas", hud->getGasPadSprite()},
                                                            {"brake", hud->getBrakePadSprite()},
                                                            {"left", hud->getRotateLeftPadSprite()},
                                                            {"right", hud->getRotateRightPadSprite()},
                                                            {"tilt hint", hud->getTiltSprite()}};
    for (const auto& [name, sprite] : pads)
      if (sprite && sprite->isVisible()) shown.push_back(name);
    return shown;
  };
  // The control type the race starts with, and the option that switches to the other one.
  struct Case {
    int controlAtStart;  // 0 touch, 1 tilt
    const char* press;
  };
  // Each case switches the control type under the pause, once in each direction, because a switch
  // is what would bring another set of pads up.
  for (const Case c : {Case{0, "tilt"}, Case{1, "touch"}}) {
    SCOPED_TRACE(c.press);
    manager->updatePlayerPreferenceNumber(NumberString(c.controlAtStart), "balanceControlType");
    // The music starts switched off and stopped, so whatever plays later can only come from the
    // musicOn press in the options.
    manager->updatePlayerPreferenceNumber(NumberString(0), "enableGameMusic");
    manager->getKestroAudio()->disableBackgroundMusic();
    startRace("0_2", 2);
    // The preference was written straight to the manager, so the input layer is told to read it
    // again before the test goes on.
    input()->updateBalanceControlType();
    tap(pauseButton("pause"));
    tap(pauseButton("configure"));
    driver.runFor(0.4, kFrame);
    OptionsNode* options = input()->getOptionsNode();
    ASSERT_NE(options, nullptr);
    tap(button(options->getButtons(), c.press));
    tap(button(options->getButtons(), "musicOn"));
    tap(button(options->getButtons(), "exit"));
    driver.runFor(0.5, kFrame);
    ASSERT_TRUE(manager->getIsGamePaused());
    EXPECT_EQ(shownPads(), std::vector<std::string>{}) << "a pad over retry restarts the race at a touch";
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "paused is silent";

    tap(pauseButton("play"));
    EXPECT_FALSE(manager->getIsGamePaused());
    EXPECT_FALSE(shownPads().empty());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the music chosen starts with the race";
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the file name begins with "race"; otherwise the search gives npos.
    EXPECT_EQ(audio.getBackgroundMusicFile().rfind("race", 0), 0u) << audio.getBackgroundMusicFile();
  }
}

TEST_F(MenuFlowsTest, TheCheerleaderLeavesWithTheResults) {
  // Looked up once and read again after several world loads, so the test counts on the HUD keeping
  // this sprite.
  engine::Sprite* cheerleader = input()->getHudFeedback()->getCheerleaderSprite();
  ASSERT_NE(cheerleader, nullptr);
  for (const char* leave : {"redo", "menu"}) {
    SCOPED_TRACE(leave);
    finishRace();
    // Makes sure she is in view first; without this, a sprite that never appeared would pass the
    // check after leaving.
    ASSERT_GT(cheerleader->getPosition().y, 0.0f) << "she cheers the finish";
    tap(button(menu()->getFinishLineMenu()->getButtons(), leave));
    driver.runFor(0.1, kFrame);
    // Anchored at her top: at or below the window's foot she is out of view.
    EXPECT_LE(cheerleader->getPosition().y, 0.0f) << "not dancing over the next race's pads";
  }
}

// However the race ends, its panel says how, and the clock shown stands at the end.
TEST_F(MenuFlowsTest, TheCrashPanelSaysHowTheRaceEndedAndItsClockStops) {
  const auto shownClock = [this] {
    return input()->getHudFeedback()->getRaceTimer()->getRaceTimerAtlas()->getString();
  };
  // A title that is missing and one that is hidden both read as empty, so the check after the
  // retry holds whichever way the line is taken away.
  const auto crashTitle = [this]() -> std::string {
    engine::Label* title = menu()->getRacingPauseMenu()->getCrashTitle();
    return title && title->isVisible() ? title->getString() : "";
  };
  crash();
  EXPECT_EQ(crashTitle(), "Wrecked");
  // Read with the panel already up. The same text 1.5 s later shows that the clock stands,
  // whatever its value.
  const std::string atCrash = shownClock();
  driver.runFor(1.5, kFrame);
  EXPECT_EQ(shownClock(), atCrash) << "the clock ran on under the crash panel";
  tap(pauseButton("redo"));
  EXPECT_EQ(crashTitle(), "") << "a retry takes the line away";

  // A countdown of a second, started by the first touch.
  startRace("0_8", 8);
  ASSERT_TRUE(manager->getIsCashBonusLevel());
  // The finger goes down near the corner: the touch only has to start the countdown, not to drive.
  driver.touchBegan(++finger, {10, 10});
  driver.touchEnded(finger, {10, 10});
  // Allows 300 frames, five seconds, for a countdown of one. The loop ends as soon as the panel
  // shows, and the assertion after it catches a countdown that never ran out.
  for (int frame = 0; frame < 60 * 5 && !menu()->getIsCrashPanelShown(); ++frame) driver.step(kFrame);
  ASSERT_TRUE(menu()->getIsCrashPanelShown());
  EXPECT_EQ(crashTitle(), "Time's up");
  driver.runFor(1.0, kFrame);
  // A further second has passed, so this also shows that the countdown stops at zero and does not
  // run below it.
  EXPECT_EQ(shownClock(), "0.00");
}

TEST_F(MenuFlowsTest, TheChosenOptionOfEachPairIsTheLitOne) {
  driver.runFor(0.5, kFrame);
  tap(button(menu()->getStartScene()->getButtons(), "configure"));
  OptionsNode* options = input()->getOptionsNode();
  ASSERT_NE(options, nullptr);
  driver.runFor(0.4, kFrame);
  // The chosen button of a pair is disabled, so what the player sees of it is its disabled image;
  // the other one shows its normal image. A picture missing from the frame cache gives false, so a
  // misspelt name fails the test.
  auto shows = [&](const char* name, const char* picture) {
    SoundMenuItem* b = button(options->getButtons(), name);
    auto* image = dynamic_cast<engine::Sprite*>(b->isEnabled() ? b->getNormalImage() : b->getDisabledImage());
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(picture);
    return image && frame && image->isFrameDisplayed(frame);
  };
  // A button to press, then the picture expected on the chosen button and the one expected on its
  // partner.
  struct Case {
    const char* press;
    const char* chosen;
    const char* chosenLit;
    const char* other;
    const char* otherDim;
  };
  // The pictures with "Tinted" or "Selected" in their names belong to the option not chosen: after
  // musicOff, the on button has to show buttonOnSelected.png. Balance and music are pressed both
  // ways, so each of their buttons is seen lit and dim.
  const Case cases[] = {
      {"tilt", "tilt", "balanceTiltButton.png", "touch", "balanceTouchButtonTinted.png"},
      {"touch", "touch", "balanceTouchButton.png", "tilt", "balanceTiltButtonTinted.png"},
      {"musicOff", "musicOff", "buttonOff.png", "musicOn", "buttonOnSelected.png"},
      {"musicOn", "musicOn", "buttonOn.png", "musicOff", "buttonOffSelected.png"},
      {"hintsOff", "hintsOff", "buttonOff.png", "hintsOn", "buttonOnSelected.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    tap(button(options->getButtons(), c.press));
    EXPECT_FALSE(button(options->getButtons(), c.chosen)->isEnabled());
    EXPECT_TRUE(shows(c.chosen, c.chosenLit));
    EXPECT_TRUE(shows(c.other, c.otherDim));
  }
}

TEST_F(MenuFlowsTest, BackFromTheLevelsShowsTheLocationsUnderTheirOwnTitle) {
  // Compares the title's current picture with a named frame. A missing title or an unknown frame
  // counts as not shown.
  auto titleShows = [&](const char* frame) {
    engine::Sprite* title = input()->getTitleSprite();
    engine::SpriteFrame* expected = engine::SpriteFrameCache::getInstance().findSpriteFrame(frame);
    return title && expected && title->isFrameDisplayed(expected);
  };
  manager->loadNewWorld("selectLocation");
  driver.runFor(0.5, kFrame);
  ASSERT_TRUE(titleShows("selectLocation.png"));
  tap(button(menu()->getSelectLocationMenu()->getButtons(), "m1"));
  driver.runFor(1.0, kFrame);
  ASSERT_NE(menu()->getSelectLevelMenu(), nullptr);
  // Seeing the title change on the way in makes the last check meaningful: the locations' title
  // must be put back, not merely never replaced.
  EXPECT_TRUE(titleShows("selectLevel.png"));
  tap(button(menu()->getSelectLevelMenu()->getButtons(), "back"));
  driver.runFor(0.5, kFrame);
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr);
  EXPECT_TRUE(titleShows("selectLocation.png")) << "not \"SELECT LEVEL\" over the locations";
}

TEST_F(MenuFlowsTest, ARaceStartedFromTheStartScreenHasNoBankDisplayOverItsPads) {
  driver.runFor(0.5, kFrame);
  engine::Sprite* bank = input()->getHudFeedback()->getBankSprite();
  // The display has to be on the screen first, or its absence in the race would say nothing about
  // the change.
  ASSERT_GT(bank->getPosition().x, -10.0f) << "the start screen shows the bank display";
  startRace("0_2", 2);  // what --world does
  driver.runFor(0.5, kFrame);
  // The position is taken as the left edge, so adding the scaled width gives the right edge. At x
  // = -200, a width of 300 and a scale of 0.5 end at -50, which is fully out of view.
  EXPECT_LT(bank->getPosition().x + bank->getContentSize().width * bank->getScaleX(), 0.0f)
      << "out of the window, left";
}

TEST_F(MenuFlowsTest, TheCashBonusResultsTakeTheMapAndItsOutlineAway) {
  startRace("0_7", 7);
  KestroGPSMap* map = input()->getHudFeedback()->getGpsMap();
  // The map must be showing in the race beforehand, so that finding it hidden at the results is a
  // real change.
  ASSERT_TRUE(map->isVisible());
  ASSERT_NE(map->getOutlineLayer(), nullptr);
  findTheBank();
  EXPECT_FALSE(map->isVisible()) << "the map stood where the results' title is";
  // The outline layer and the vehicle's dot are asked separately, because a hidden map does not by
  // itself prove that they are hidden.
  EXPECT_FALSE(map->getOutlineLayer()->isVisible());
  EXPECT_FALSE(map->getVehicleGPSDot()->isVisible());
}

}  // namespace

// Each case leads to a screen and returns one of its buttons without pressing it. The press is
// then made with an empty call record, so the single click counted belongs to that button.
TEST_F(MenuFlowsTest, AButtonOfEveryScreenClicksAsItGoesDown) {
  struct Case {
    const char* screen;
    std::function<SoundMenuItem*()> reach;
  };
  // Loads the menu world anew, so a case does not depend on the screen the previous one ended on.
  auto startScreen = [&](const char* name) {
    manager->loadNewWorld("menu");
    driver.runFor(0.5, kFrame);
    return button(menu()->getStartScene()->getButtons(), name);
  };
  auto afterTapOn = [&](SoundMenuItem* b) {
    tap(b);
    driver.runFor(1.0, kFrame);
  };
  const Case cases[] = {
      {"start screen", [&] { return startScreen("achievements"); }},
      {"own records",
       [&] {
         afterTapOn(startScreen("leaderBoards"));
         MenuLocalRecords* records = menu()->getStartScene()->getLocalRecords();
         // If the panel did not open, null goes back and the loop's assertion fails with the
         // screen's name in the trace.
         return records ? button(records->getButtons(), "exit") : nullptr;
       }},
      {"options",
       [&] {
         afterTapOn(startScreen("configure"));
         return button(input()->getOptionsNode()->getButtons(), "exit");
       }},
      {"garage",
       [&] {
         manager->loadNewWorld("garage");
         driver.runFor(0.5, kFrame);
         return button(menu()->getGarageMenu()->getButtons(), "v2");
       }},
      {"locations",
       [&] {
         manager->loadNewWorld("selectLocation");
         driver.runFor(0.5, kFrame);
         return button(menu()->getSelectLocationMenu()->getButtons(), "menu");
       }},
      {"levels",
       [&] {
         manager->loadNewWorld("selectLocation");
         driver.runFor(0.5, kFrame);
         afterTapOn(button(menu()->getSelectLocationMenu()->getButtons(), "m1"));
         return button(menu()->getSelectLevelMenu()->getButtons(), "back");
       }},
      {"pause column",
       [&] {
         startRace("0_2", 2);
         return pauseButton("pause");
       }},
      {"results",
       [&] {
         finishRace();
         return button(menu()->getFinishLineMenu()->getButtons(), "garage");
       }},
  };
  // Counts the click sounds since the record was last cleared; other effects and music calls do
  // not matter.
  const auto clicks = [&] {
    const auto& calls = audio.getCalls();
    return std::count_if(calls.begin(), calls.end(), [](const engine::AudioCall& call) {
      return call.op == engine::AudioCall::Op::PlayEffect && call.file == "buttonClick_1.wav";
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    SoundMenuItem* b = c.reach();
    ASSERT_NE(b, nullptr);
    // Cleared only after the screen is reached, because the taps on the way there click as well.
    audio.clearCalls();
    tap(b);
    // Exactly one: going down makes the sound, and the release must not add a second.
    EXPECT_EQ(clicks(), 1);
  }
}

// The keys' focus on the start screen and through a race: it shows with the first key without
// moving or pressing anything, arrows move it by direction, Enter presses as a tap does, a finger
// takes it away, and it follows the screens a press opens. In a race under way the same arrows
// drive, P pauses and the column takes the keys again; the gamepad's B goes back there.
TEST_F(MenuFlowsTest, ArrowsMoveAFocusThatEnterPressesAndItFollowsTheScreens) {
  // An empty name stands for no focused button, which lets the checks compare plain text.
  const auto focused = [&]() -> std::string {
    SoundMenuItem* b = input()->getMenuFocus()->getFocused();
    return b ? b->getButtonName() : std::string();
  };
  // A press followed by six frames, enough for the focus to settle before it is read.
  const auto key = [&](const char* code) {
    driver.pressKey(code);
    driver.runFor(0.1, kFrame);
  };
  driver.runFor(1.5, kFrame);
  EXPECT_EQ(focused(), "") << "no focus until a key is used";
  // Cleared before the first key, so the check for clicks further down covers every focus move up
  // to that point.
  audio.clearCalls();
  key("ArrowDown");
  EXPECT_EQ(focused(), "play") << "the first key shows the focus on the screen's main button";
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  SoundMenuItem* play = button(menu()->getStartScene()->getButtons(), "play");
  EXPECT_TRUE(play->isSelected()) << "the focus wears the pressed picture";
  key("ArrowLeft");
  // The name is remembered, not written into the test: what matters is the direction of the move
  // and that the way back leads to the same button.
  const std::string column = focused();
  EXPECT_NE(column, "play");
  EXPECT_FALSE(play->isSelected());
  key("ArrowDown");
  const std::string below = focused();
  EXPECT_NE(below, column);
  // World y grows upwards, so the button further down has the smaller y.
  EXPECT_LT(centreOf(button(menu()->getStartScene()->getButtons(), below)).y,
            centreOf(button(menu()->getStartScene()->getButtons(), column)).y);
  key("ArrowUp");
  EXPECT_EQ(focused(), column) << "back up the column";
  EXPECT_TRUE(audio.getCalls().empty() ||
              std::none_of(audio.getCalls().begin(), audio.getCalls().end(),
                           [](const engine::AudioCall& c) { return c.file == "buttonClick_1.wav"; }))
      << "moving clicks nothing";

  // The touch lands in the corner, away from the buttons. It has to remove the focus by being a
  // touch, not by pressing something.
  driver.touchBegan(++finger, {1, 1});
  driver.touchEnded(finger, {1, 1});
  driver.step(kFrame);
  EXPECT_EQ(focused(), "") << "a finger takes the focus away";
  // The first key after a touch only shows the focus again, without moving it. That is why a
  // second ArrowRight is needed to get back to "play".
  key("ArrowRight");
  EXPECT_EQ(focused(), column) << "and a key brings it back where it was";
  key("ArrowRight");
  EXPECT_EQ(focused(), "play");

  key("Enter");
  driver.runFor(1.0, kFrame);
  ASSERT_EQ(manager->getGameMode(), GameModeSelectLocation);
  EXPECT_EQ(focused(), "m1") << "the focus follows to the next screen";
  key("Enter");
  driver.runFor(1.0, kFrame);
  ASSERT_NE(menu()->getSelectLevelMenu(), nullptr);
  EXPECT_EQ(focused(), "1");
  key("Escape");
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr) << "Esc goes back with the focus shown";
  EXPECT_EQ(focused(), "m1");
  key("Enter");
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(focused(), "1");
  key("Enter");
  driver.runFor(0.5, kFrame);
  ASSERT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_EQ(focused(), "") << "no focus over a race";

  driver.runFor(2.0, kFrame);  // the start lights
  // key() holds the key until it is released below, unlike pressKey(), because the gas counts as
  // touched only while the key is down.
  driver.key("ArrowUp", true);
  driver.step(kFrame);
  EXPECT_TRUE(input()->getIsGasPadTouched()) << "in the race the arrows drive";
  driver.key("ArrowUp", false);
  key("KeyP");
  ASSERT_TRUE(manager->getIsGamePaused());
  EXPECT_EQ(focused(), "play") << "the column has the focus at once";
  key("ArrowDown");
  EXPECT_EQ(focused(), "configure");
  EXPECT_FALSE(input()->getIsGasPadTouched());
  key("Enter");
  driver.runFor(1.0, kFrame);
  ASSERT_TRUE(input()->getIsOptionsNodeActive());
  EXPECT_NE(input()->getMenuFocus()->getFocused(), nullptr) << "on the options panel";
  key("Escape");
  EXPECT_FALSE(input()->getIsOptionsNodeActive());
  // After the options close, the focus is on the column's main button, not on the configure button
  // that opened them.
  EXPECT_EQ(focused(), "play");
  // The result tells whether the menus took the input. It is true while the column is up; once the
  // race runs it has to be false, so that the button is left to the driving.
  EXPECT_TRUE(input()->onMenuInput(engine::MenuInput::Back)) << "the gamepad's B";
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_FALSE(input()->onMenuInput(engine::MenuInput::Back)) << "B brakes in a race under way";
}

// On every main screen the first key lands on its main button and the arrows reach the others.
TEST_F(MenuFlowsTest, EveryScreenTakesTheKeys) {
  // A screen, the way to it, the button the first key must focus, and the registry its buttons are
  // found in. The registry is a function because the screen exists only after reach has run.
  struct Case {
    const char* screen;
    std::function<void()> reach;
    const char* first;  // empty: the top left one
    std::function<const engine::Dictionary*()> registry;
  };
  const auto world = [&](const char* name) {
    manager->loadNewWorld(name);
    driver.runFor(1.0, kFrame);
  };
  const auto fromStart = [&](const char* name) {
    world("menu");
    tap(button(menu()->getStartScene()->getButtons(), name));
    driver.runFor(1.0, kFrame);
  };
  const Case cases[] = {
      {"start", [&] { world("menu"); }, "play", [&] { return menu()->getStartScene()->getButtons(); }},
      {"records", [&] { fromStart("leaderBoards"); }, "exit",
       [&] { return menu()->getStartScene()->getLocalRecords()->getButtons(); }},
      {"options", [&] { fromStart("configure"); }, "", [&] { return input()->getOptionsNode()->getButtons(); }},
      {"garage", [&] { world("garage"); }, "selectLocation", [&] { return menu()->getGarageMenu()->getButtons(); }},
      {"locations", [&] { world("selectLocation"); }, "m1",
       [&] { return menu()->getSelectLocationMenu()->getButtons(); }},
      {"levels",
       [&] {
         world("selectLocation");
         tap(button(menu()->getSelectLocationMenu()->getButtons(), "m1"));
         driver.runFor(1.0, kFrame);
       },
       "1", [&] { return menu()->getSelectLevelMenu()->getButtons(); }},
      {"pause column",
       [&] {
         startRace("0_2", 2);
         tap(pauseButton("pause"));
       },
       "play", [&] { return menu()->getRacingPauseMenu()->getButtons(); }},
      {"crash", [&] { crash(); }, "redo", [&] { return menu()->getRacingPauseMenu()->getButtons(); }},
      {"results", [&] { finishRace(); }, "play", [&] { return menu()->getFinishLineMenu()->getButtons(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    c.reach();
    MenuFocus* focus = input()->getMenuFocus();
    // With no focus shown yet, the arrow's direction does not matter: this press only brings the
    // focus up.
    driver.pressKey("ArrowRight");
    driver.step(kFrame);
    SoundMenuItem* first = focus->getFocused();
    if (!first && focus->getFocusedSlider()) continue;
    ASSERT_NE(first, nullptr);
    if (*c.first) {
      EXPECT_EQ(first->getButtonName(), c.first);
    }
    // Names such as "menu" and "exit" occur on several screens, so a matching name is not enough.
    // Looking it up in this screen's registry must give the very same button.
    EXPECT_EQ(button(c.registry(), first->getButtonName()), first) << "a button of this screen";
    // A set, so moving back and forth between two buttons counts each once. It starts with the
    // first button; a size above 1 means an arrow reached another.
    std::set<std::string> reached{first->getButtonName()};
    for (const char* code : {"ArrowUp", "ArrowLeft", "ArrowDown", "ArrowRight", "ArrowDown", "ArrowLeft"}) {
      driver.pressKey(code);
      driver.step(kFrame);
      SoundMenuItem* now = focus->getFocused();
      if (!now) continue;  // a slider
      EXPECT_EQ(button(c.registry(), now->getButtonName()), now) << code << " stays on the screen";
      reached.insert(now->getButtonName());
    }
    if (std::string(c.screen) != "records") {
      EXPECT_GT(reached.size(), 1u) << "the arrows reach other buttons";
    }
    // Clears up for the next case: without a focus its first key again only shows one, and an
    // options panel still open would keep the keys. The call runs after screens with no options
    // panel too.
    focus->hide();
    input()->showOptionsNode(false);
  }
}

// The options' key page through real taps and keys: a key's button takes the next key pressed, a
// key another action has is refused with a notice while the page waits on, Esc keeps the old key,
// Reset brings the defaults back; what is set is in the saved preferences and drives the truck.
TEST_F(MenuFlowsTest, TheKeyPageBindsRefusesAndResetsAndTheRaceDrivesByIt) {
  using engine::KeyAction;
  // Set before the options are opened, so the panel is made with a keyboard known to be there.
  engine::Director::getInstance().setHasKeyboard(true);
  driver.runFor(1.0, kFrame);
  tap(button(menu()->getStartScene()->getButtons(), "configure"));
  driver.runFor(0.5, kFrame);
  ASSERT_TRUE(input()->getIsOptionsNodeActive());
  tap(button(input()->getOptionsNode()->getButtons(), "keys"));
  OptionsKeysPage* page = input()->getOptionsNode()->getKeysPage();
  ASSERT_NE(page, nullptr);
  // A button is seen only if its parent is visible too, so it does not matter whether the page
  // hides the buttons themselves or the node that holds them.
  EXPECT_FALSE(button(input()->getOptionsNode()->getButtons(), "musicOff")->isVisible() &&
               button(input()->getOptionsNode()->getButtons(), "musicOff")->getParent()->isVisible())
      << "the panel's own buttons step aside";
  // Finds the button of one key: each action has numbered places, and the test uses 0 and 1.
  const auto keyButton = [&](KeyAction action, int slot) {
    return button(page->getButtons(), OptionsKeysPage::buttonName(action, slot));
  };
  EXPECT_EQ(page->getKeyText(KeyAction::Gas, 0), "UP");
  EXPECT_EQ(page->getKeyText(KeyAction::Pause, 0), "P");

  tap(keyButton(KeyAction::Gas, 0));
  EXPECT_TRUE(page->isWaitingForKey());
  EXPECT_EQ(page->getKeyText(KeyAction::Gas, 0), "?");
  // Keys are given by their code and shown by a readable name: "KeyJ" appears as J, and further
  // down "ShiftLeft" as LEFT SHIFT.
  driver.pressKey("KeyJ");
  EXPECT_FALSE(page->isWaitingForKey());
  EXPECT_EQ(page->getKeyText(KeyAction::Gas, 0), "J");

  tap(keyButton(KeyAction::Brake, 0));
  driver.pressKey("KeyJ");
  EXPECT_TRUE(page->isWaitingForKey()) << "a key in use is refused and the page waits on";
  ASSERT_NE(page->getNotice(), nullptr);
  EXPECT_EQ(page->getNotice()->getString(), "J is used for Gas");
  // The refused key leaves the place waiting. Brake has not lost its old key yet, as the Esc below
  // shows.
  EXPECT_EQ(page->getKeyText(KeyAction::Brake, 0), "?");
  driver.runFor(3.0, kFrame);
  EXPECT_EQ(page->getNotice()->getString(), "Press a key for Brake") << "the notice is short";
  // While the page waits for a key, Esc only ends the waiting. The same key closes the page, and
  // then the options, once nothing is being waited for.
  driver.pressKey("Escape");
  EXPECT_FALSE(page->isWaitingForKey());
  EXPECT_EQ(page->getKeyText(KeyAction::Brake, 0), "DOWN") << "Esc keeps the key there was";
  EXPECT_TRUE(input()->getIsOptionsNodeActive()) << "and closes nothing";

  tap(keyButton(KeyAction::Pause, 1));
  driver.pressKey("ShiftLeft");
  EXPECT_EQ(page->getKeyText(KeyAction::Pause, 1), "LEFT SHIFT");
  tap(button(page->getButtons(), "reset"));
  // The whole set is compared, so J on Gas has to be undone as well as the Shift just added.
  EXPECT_EQ(input()->getKeyBindings(), engine::KeyBindings::defaults());
  EXPECT_EQ(page->getKeyText(KeyAction::Pause, 1), "-");

  // Reset has taken J away, so it is bound once more; this is the binding the saved data and the
  // race are checked against.
  tap(keyButton(KeyAction::Gas, 0));
  driver.pressKey("KeyJ");
  driver.pressKey("Escape");
  EXPECT_EQ(input()->getOptionsNode()->getKeysPage(), nullptr) << "Esc goes back from the page to the options";
  ASSERT_TRUE(input()->getIsOptionsNodeActive());
  driver.pressKey("Escape");
  driver.runFor(0.5, kFrame);
  ASSERT_FALSE(input()->getIsOptionsNodeActive());
  // The flag belongs to the shared Director and is put back before the race, so it does not reach
  // other tests.
  engine::Director::getInstance().setHasKeyboard(false);

  // Read through a new stats object, so the binding must have been written to storage and not only
  // kept by the running game.
  KestroPlayerStats saved;
  saved.loadPlayerDataForAnonymousPlayer();
  EXPECT_EQ(saved.getKeyBindings().getKey(KeyAction::Gas, 0), "KeyJ") << "in the saved preferences";

  startRace("0_2", 2);
  driver.runFor(2.0, kFrame);
  driver.key("ArrowUp", true);
  driver.step(kFrame);
  EXPECT_FALSE(input()->getIsGasPadTouched()) << "the old key no longer drives";
  driver.key("ArrowUp", false);
  // The truck's place is noted after the old key has been tried. One second on J then has to move
  // it more than one unit, which settling on its wheels should not be taken for.
  const double x = cpBodyGetPosition(manager->getPlayersCharacter()->getVehicleBody()).x;
  driver.key("KeyJ", true);
  driver.runFor(1.0, kFrame);
  EXPECT_TRUE(input()->getIsGasPadTouched());
  EXPECT_GT(cpBodyGetPosition(manager->getPlayersCharacter()->getVehicleBody()).x, x + 1) << "J drives the truck";
  driver.key("KeyJ", false);
}
