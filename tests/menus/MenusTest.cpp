/*
 * Plays through the game's menus as a player would: a test loads a world by name, lets frames run
 * until the screen has settled, touches buttons found by name, and reads back the mode, the world,
 * the preferences and what is visible. The game manager is the shared state behind it all, so
 * progress or preferences set through it must be in place before the screen that shows them is
 * loaded. Screens go away when the mode changes, which is why their pointers are fetched again
 * after a load. A few tests call a screen's callback directly, for presses a touch could not
 * deliver, and the last one builds screens alone on a recording delegate to count the loads they
 * ask for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "MenuTestSupport.h"
#include "audio/KestroAudio.h"
#include "data/TextUtility.h"
#include "engine/base/Rect.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "ghost/VehicleGhostData.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuGarage.h"
#include "menus/MenuLocalRecords.h"
#include "menus/MenuLockedNotice.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsNode.h"
#include "menus/SliderControl.h"
#include "menus/ThreeStarBadge.h"
#include "support/FakeGameActivity.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

using kestro::test::kFrame;

// Shortcuts into the running game. Menus and input are asked from the manager at each use instead
// of being kept in the fixture, because a world load can replace the screens behind them.
class MenusTest : public kestro::test::MenuGameTest {
protected:
  KestroMenu* menu() { return manager->getKestroUserInput()->getKestroMenu(); }
  KestroUserInput* input() { return manager->getKestroUserInput(); }

  // From the start of the location selection to the level buttons of the first location.
  MenuSelectLevel* openLevelsOfFirstLocation() {
    // Loading the location screen anew makes the buttons reflect progress set just before the
    // call. The result is null if the location screen is absent or the press opened nothing, so
    // callers assert on it before they look for buttons.
    manager->loadNewWorld("selectLocation");
    driver.runFor(0.1, kFrame);
    MenuSelectLocation* locations = menu()->getSelectLocationMenu();
    if (!locations) return nullptr;
    tap(button(locations->getButtons(), "m1"));
    driver.runFor(1.0, kFrame);  // the zoom, then the level buttons rise
    return menu()->getSelectLevelMenu();
  }
  // Location and level count from zero and have to agree with the world's name: "0_3" goes with 0
  // and 3. They are set before the load, so the race starts with its own numbers and not those of
  // an earlier one.
  void startRace(const char* world, int location, int level) {
    manager->setTerrainNumber(location);
    manager->setLevelNumber(level);
    manager->loadNewWorld(world);
    driver.runFor(0.1, kFrame);
  }
  // Needs the start screen to be up already, since it goes straight to that screen's buttons. The
  // wait before the press lets the screen settle: a tap aims at where the button's centre is at
  // that moment.
  OptionsNode* openOptionsFromStartScreen() {
    driver.runFor(0.5, kFrame);
    tap(button(menu()->getStartScene()->getButtons(), "configure"));
    driver.runFor(0.5, kFrame);  // the panel drops in
    return input()->getOptionsNode();
  }
  // The stored number as text, so that values can be compared exactly, whether they are switches
  // such as "0" or volumes with a fraction.
  std::string preference(const char* key) { return manager->getPlayerPreferenceNumberForKey(key).getStringValue(); }
};

TEST_F(MenusTest, MoreGamesOpensItsPageThroughTheActivity) {
  kestro::test::FakeGameActivity activity;
  // The bridge hands back what was active before, and that is put back after the press. The press
  // itself has to come in between, while the fake is there to record it.
  KestroGameActivityBridge* previous = KestroGameActivityBridge::setActive(&activity);
  manager->loadNewWorld("menu");  // the start screen is built with the activity there
  driver.runFor(0.5, kFrame);
  ASSERT_NE(menu()->getStartScene(), nullptr);
  tap(button(menu()->getStartScene()->getButtons(), "moreGames"));
  KestroGameActivityBridge::setActive(previous);
  // Comparing the whole list also shows that building the start screen and pressing the button led
  // to no other recorded call.
  EXPECT_EQ(activity.calls, (std::vector<std::string>{std::string("openURL(") + MenuStartScene::kMoreGamesURL + ")"}));
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
}

TEST_F(MenusTest, WithoutAGamesServiceTheRecordButtonsShowThePlayersOwnRecords) {
  KestroPlayerStats* player = manager->getKestroPlayerStats();
  // Times are given in thousandths of a second, followed by location and level: 41250 on level 2
  // is listed as 41.25, and 1002720 on level 4 as 1002.72, without trailing zeros.
  player->submitRaceTimeFixedDecimal(41250, 0, 2);
  player->updateStarCountforWorldNamed(2, "0_2");
  player->submitRaceTimeFixedDecimal(1002720, 0, 4);  // a real time, past the 1000 s that stands for none
  player->updateStarCountforWorldNamed(1, "0_4");
  // The kept best run of 0_2 was driven with truck 3.
  {
    engine::RefPtr<VehicleGhostData> run(VehicleGhostData::create());
    run->createDetailedRecorder();
    run->setIsRecording(true);
    // Forty samples, 0.1 s and 10 units apart, make a run from x = 0 to x = 390 lasting 3.9 s.
    for (int i = 0; i < 40; ++i) run->updateVehicleRecorder({10.0f * i, 0}, {}, {}, 0, 0, 0, 0.1 * i);
    // The truck number saved here is what puts a vehicle name at the end of the 0_2 line. The line
    // of 0_4 has a time and a star but no saved run, and so ends after the stars.
    run->saveGhostData("0_2-10", 3);
  }
  driver.runFor(0.5, kFrame);
  MenuStartScene* start = menu()->getStartScene();
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(button(start->getButtons(), "moreGames")->isVisible()) << "no page to open on the desktop";

  tap(button(start->getButtons(), "leaderBoards"));
  MenuLocalRecords* records = start->getLocalRecords();
  ASSERT_NE(records, nullptr);
  const std::vector<std::string>& lines = records->getLines();
  // Seven race tracks in each of three locations, 3 x 7 = 21. The bonus tracks have no line.
  ASSERT_EQ(lines.size(), 21u) << "the race tracks of the three locations";
  // Track names can hold a line break, for the level buttons. In a record the break separates the
  // name from the result, so the name's own breaks become spaces.
  auto trackName = [&](int level) {  // on one line
    std::string name = manager->getTrackName(0, level);
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
  };
  // The list is in level order from index 0 and numbered from 1: level 2 is at index 2 and begins
  // with "3 ".
  EXPECT_EQ(lines[2],
            "3 " + trackName(2) + "\n41.25  2 stars  " + manager->getVehicleStats()->getVehicle(3)->getVehicleName());
  EXPECT_EQ(lines[0], "1 " + trackName(0) + "\nnot raced yet");
  EXPECT_EQ(lines[4], "5 " + trackName(4) + "\n1002.72  1 star");
  EXPECT_FALSE(button(start->getButtons(), "play")->isVisible()) << "the records stand alone";
  tap(button(records->getButtons(), "exit"));
  EXPECT_EQ(start->getLocalRecords(), nullptr);
  EXPECT_TRUE(button(start->getButtons(), "play")->isVisible());

  // Both buttons open the same kind of view with different lines, so getLocalRecords() serves for
  // either. The records view has to be closed first, because the start screen's buttons are hidden
  // behind it.
  tap(button(start->getButtons(), "achievements"));
  ASSERT_NE(start->getLocalRecords(), nullptr);
  EXPECT_EQ(start->getLocalRecords()->getLines(), std::vector<std::string>{"Truck 1 unlocked"})
      << "the first truck is every player's from the start";
  tap(button(start->getLocalRecords()->getButtons(), "exit"));

  // With the activity there the buttons reach the games service instead.
  kestro::test::FakeGameActivity activity;
  KestroGameActivityBridge* previous = KestroGameActivityBridge::setActive(&activity);
  // The start screen is loaded again so that it is built with the activity present; that is also
  // what makes its "moreGames" button visible this time.
  manager->loadNewWorld("menu");
  driver.runFor(0.5, kFrame);
  tap(button(menu()->getStartScene()->getButtons(), "leaderBoards"));
  KestroGameActivityBridge::setActive(previous);
  EXPECT_EQ(menu()->getStartScene()->getLocalRecords(), nullptr);
  EXPECT_FALSE(activity.calls.empty());
  EXPECT_TRUE(button(menu()->getStartScene()->getButtons(), "moreGames")->isVisible());
}

TEST_F(MenusTest, ALockedLocationOrLevelSaysWhatOpensIt) {
  manager->loadNewWorld("selectLocation");
  driver.runFor(0.5, kFrame);
  MenuSelectLocation* locations = menu()->getSelectLocationMenu();
  ASSERT_NE(locations, nullptr);
  // A locked button still answers a press, with the race that opens it. Each location has seven
  // races, so the second waits for race 7 and the third for race 14.
  tap(button(locations->getButtons(), "m3"));
  ASSERT_NE(locations->getLockedNotice()->getLabel(), nullptr);
  EXPECT_EQ(locations->getLockedNotice()->getLabel()->getString(), "Finish race 14 to open this location.");
  tap(button(locations->getButtons(), "m2"));
  EXPECT_EQ(locations->getLockedNotice()->getLabel()->getString(), "Finish race 7 to open this location.");
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr) << "and it still does not open";

  MenuSelectLevel* levels = openLevelsOfFirstLocation();
  ASSERT_NE(levels, nullptr);
  // An ordinary race names the one just before it: button 2 names race 1, button 7 names race 6.
  // Button 9 is a bonus track, and names the last ordinary race, 7, instead of 8.
  const struct {
    const char* button;
    const char* says;
  } cases[] = {{"2", "Finish race 1 to open this race."},
               {"7", "Finish race 6 to open this race."},
               {"9", "Finish race 7 to open the bank bonus tracks."}};
  for (const auto& c : cases) {
    tap(button(levels->getButtons(), c.button));
    ASSERT_NE(levels->getLockedNotice()->getLabel(), nullptr);
    EXPECT_EQ(levels->getLockedNotice()->getLabel()->getString(), c.says) << c.button;
  }
  EXPECT_EQ(manager->getGameMode(), GameModeSelectLocation) << "no locked race loads";
  driver.runFor(3.5, kFrame);
  // The faded label is still there with opacity 0, so its text and opacity can be read after the
  // notice has gone from sight.
  EXPECT_EQ(levels->getLockedNotice()->getLabel()->getOpacity(), 0) << "the line fades after a while";
}

TEST_F(MenusTest, APlayerGoesFromTheStartScreenThroughTheSelectionIntoARaceAndBack) {
  ASSERT_EQ(manager->getGameMode(), GameModeMainMenu);
  driver.runFor(0.5, kFrame);
  ASSERT_NE(menu()->getStartScene(), nullptr);
  tap(button(menu()->getStartScene()->getButtons(), "play"));
  ASSERT_EQ(manager->getGameMode(), GameModeSelectLocation);
  EXPECT_EQ(menu()->getStartScene(), nullptr) << "the start screen goes with the menu mode";

  MenuSelectLocation* locations = menu()->getSelectLocationMenu();
  ASSERT_NE(locations, nullptr);
  // The second location is tried first, with the same full second that the open one gets below. A
  // level menu opened by mistake would have had time to appear.
  tap(button(locations->getButtons(), "m2"));
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr) << "a locked location takes no touch";

  tap(button(locations->getButtons(), "m1"));
  driver.runFor(1.0, kFrame);
  MenuSelectLevel* levels = menu()->getSelectLevelMenu();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(manager->getTerrainNumber(), 0);
  // Buttons are looked up by a number from 1 but show the track's name, and tracks count from 0:
  // button "1" carries the name of level 0 and, pressed, loads world "0_0".
  EXPECT_EQ(button(levels->getButtons(), "1")->getButtonTitle(), manager->getTrackName(0, 0));

  tap(button(levels->getButtons(), "1"));
  ASSERT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_EQ(manager->getCurrentWorldName(), "0_0");
  EXPECT_EQ(menu()->getSelectLocationMenu(), nullptr);
  EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr);
  ASSERT_NE(menu()->getFinishLineStats(), nullptr) << "the results panel exists from the race's load";
  EXPECT_FALSE(menu()->getFinishLineStats()->isVisible());

  MenuRacingPause* pause = menu()->getRacingPauseMenu();
  ASSERT_NE(pause, nullptr);
  tap(button(pause->getButtons(), "pause"));
  // Pausing swaps the single pause button for the column that holds "menu", so the press on "menu"
  // further down depends on this one.
  EXPECT_TRUE(manager->getIsGamePaused());
  EXPECT_TRUE(menu()->getIsPauseMenuShown());
  EXPECT_FALSE(button(pause->getButtons(), "pause")->isVisible());

  tap(button(pause->getButtons(), "menu"));
  tap(button(pause->getButtons(), "leaveYes"));  // the race asks first
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  // Leaving has to lift the pause as well, or it would outlast the race it belonged to and hold on
  // the start screen.
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_EQ(menu()->getFinishLineStats(), nullptr);
  EXPECT_EQ(menu()->getRacingPauseMenu(), nullptr);
  EXPECT_NE(menu()->getStartScene(), nullptr);
}

TEST_F(MenusTest, TheLevelButtonsOpenWithTheProgressOfThisPlayerAndOfOthers) {
  struct Case {
    const char* what;
    std::function<void(KestroPlayerStats&)> progress;
    int enabledButtons;
    bool secondLocationOpen;
  };
  // Each case adds to the progress of the one before.
  const Case cases[] = {
      {"a new player", [](KestroPlayerStats&) {}, 1, false},
      {"levels 0 and 1 finished by another player on this device",
       [](KestroPlayerStats& p) {
         // Levels finished without a time of this player count as well: levels 0 and 1 done leave
         // buttons 1 and 2 open and open button 3, which makes three.
         p.updateLevelFinished(0, 0);
         p.updateLevelFinished(0, 1);
       },
       3, false},
      {"best times on levels 0 to 6",
       [](KestroPlayerStats& p) {
         // Levels 0 to 6 are all seven races of the location. That opens the three bonus buttons 8
         // to 10 together, giving ten, and the second location too, which waits for race 7.
         for (int level = 0; level <= 6; ++level) p.submitRaceTimeFixedDecimal(30000 + level, 0, level);
       },
       10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.progress(*manager->getKestroPlayerStats());
    // The screen is built again for each case, after its progress was added. Buttons made for the
    // case before would still show the old locks.
    MenuSelectLevel* levels = openLevelsOfFirstLocation();
    ASSERT_NE(levels, nullptr);
    // Buttons open from the front without gaps, so one count describes the row: with 3, buttons 1
    // to 3 are enabled and 4 to 10 are not.
    for (int n = 1; n <= 10; ++n)
      EXPECT_EQ(button(levels->getButtons(), std::to_string(n))->isEnabled(), n <= c.enabledButtons) << "button " << n;
    tap(button(levels->getButtons(), "back"));
    EXPECT_EQ(menu()->getSelectLevelMenu(), nullptr);
    MenuSelectLocation* locations = menu()->getSelectLocationMenu();
    ASSERT_NE(locations, nullptr) << "back shows the locations again";
    EXPECT_TRUE(button(locations->getButtons(), "m1")->isVisible());
    EXPECT_EQ(button(locations->getButtons(), "m2")->isEnabled(), c.secondLocationOpen);
  }
}

TEST_F(MenusTest, EnabledLevelButtonsCarryTheStarsEarnedThere) {
  // The time is what finishes level 0 and opens button 2; the stars are stored separately by the
  // next line. Button 3 stays locked, which gives one button of each kind to compare.
  manager->getKestroPlayerStats()->submitRaceTimeFixedDecimal(30000, 0, 0);
  manager->getKestroPlayerStats()->updateStarCountforWorldNamed(2, "0_0");
  MenuSelectLevel* levels = openLevelsOfFirstLocation();
  ASSERT_NE(levels, nullptr);
  auto badgeOn = [&](const char* name) {
    // The badge is one child among the button's others and is recognised by its type. A button
    // without one yields null, which is what a locked level is checked for.
    for (const auto& child : button(levels->getButtons(), name)->getChildren())
      if (auto* badge = dynamic_cast<ThreeStarBadge*>(child.get())) return badge;
    // The cast gives both returns the same type. The lambda has no written return type, and a bare
    // nullptr here would not compile beside the pointer returned above.
    return static_cast<ThreeStarBadge*>(nullptr);
  };
  ThreeStarBadge* first = badgeOn("1");
  ASSERT_NE(first, nullptr);
  // Stars are indexed from 0, so two earned stars light 0 and 1 and leave 2 dark.
  EXPECT_TRUE(first->getStar(1)->isVisible());
  EXPECT_FALSE(first->getStar(2)->isVisible());
  EXPECT_NE(badgeOn("2"), nullptr) << "the next level is open and has no stars yet";
  EXPECT_EQ(badgeOn("3"), nullptr) << "a locked level carries no badge";
}

TEST_F(MenusTest, ThreeStarBadgeShowsOneToThreeStarsAndNoneOtherwise) {
  ThreeStarBadge* badge = ThreeStarBadge::createWithSpriteFrameName("starBadge.png");
  ASSERT_NE(badge, nullptr);
  // One badge goes through all the counts, so each call must also put out stars left by the one
  // before. The step from 3 to 4 shows it: three lit stars have to become none.
  for (int count : {-1, 0, 1, 2, 3, 4}) {
    badge->setEarnedStarCount(count);
    const int expected = count >= 1 && count <= 3 ? count : 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(badge->getStar(i)->isVisible(), i < expected) << count << " star " << i;
  }
}

TEST_F(MenusTest, ThePauseColumnStandsAtTheLeftOneEighthOfTheWindowTallEach) {
  // The positions below are plain numbers that hold for this window height alone: an eighth of 768
  // is 96, the height of a button at scale 1.
  ASSERT_EQ(engine::Director::getInstance().getWinSize().height, 768.0f);
  startRace("0_3", 0, 3);
  MenuRacingPause* pause = menu()->getRacingPauseMenu();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(menu()->getIsPauseMenuShown()) << "a race starts with only the pause button";
  tap(button(pause->getButtons(), "pause"));
  driver.runFor(0.3, kFrame);  // the pressed button shrinks back
  ASSERT_FLOAT_EQ(pause->getButtonScale(), 1.0f) << "the configure picture is 96 high";
  // Each place is 96 + 8 = 104 above the last, from 100 to 516, and x is 8 + 96 / 2 = 56. Pause
  // and play share the place at 516 because one takes over from the other.
  const struct {
    const char* name;
    float y;
  } column[] = {{"redo", 100}, {"menu", 204}, {"garage", 308}, {"configure", 412}, {"play", 516}, {"pause", 516}};
  // 96-high buttons 8 apart, 8 from the window's edge.
  for (const auto& place : column) {
    SoundMenuItem* b = button(pause->getButtons(), place.name);
    EXPECT_EQ(b->getPosition(), engine::Vec2(56, place.y)) << place.name;
    EXPECT_EQ(b->isVisible(), std::string(place.name) != "pause") << place.name;
  }
  // The pause button is drawn at 0.65 of its size and anchored three quarters of the way up, so
  // more of it hangs below the point at 516 than stands above it.
  EXPECT_FLOAT_EQ(button(pause->getButtons(), "pause")->getScaleX(), 0.65f);
  EXPECT_EQ(button(pause->getButtons(), "pause")->getAnchorPoint(), engine::Vec2(0.5f, 0.75f));

  tap(button(pause->getButtons(), "play"));
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_TRUE(button(pause->getButtons(), "pause")->isVisible());
  EXPECT_FALSE(button(pause->getButtons(), "play")->isVisible());
}

TEST_F(MenusTest, AWindowThatChangedSizeMidRaceGetsThePauseColumnOfItsOwnHeight) {
  startRace("0_3", 0, 3);
  MenuRacingPause* pause = menu()->getRacingPauseMenu();
  ASSERT_NE(pause, nullptr);
  // The column was made for 768 points; the window is now a phone's 390.
  engine::Director::getInstance().resizeWindow({844, 390});
  tap(button(pause->getButtons(), "pause"));
  driver.runFor(0.3, kFrame);
  // The scale follows the window's height at the time the column is shown, not when it was made:
  // 390 / 768 is about 0.508, which moves the top button from 516 down to about 262.
  EXPECT_FLOAT_EQ(pause->getButtonScale(), 390.0f / 768.0f);
  SoundMenuItem* top = button(pause->getButtons(), "play");
  ASSERT_TRUE(top->isVisible());
  const engine::Rect box = top->getBoundingBox();
  EXPECT_LE(box.getMaxY(), 390.0f) << "resume stays below the top edge";
  EXPECT_NEAR(top->getPositionY(), 516.0f * 390.0f / 768.0f, 1e-3);
  // The Director is shared by the whole process, so the usual size is put back for tests that
  // count on a height of 768.
  engine::Director::getInstance().resizeWindow({1024, 768});
}

TEST_F(MenusTest, WhileTheOptionsAreOpenThePauseMenuOnlyResumesOrLeaves) {
  startRace("0_3", 0, 3);
  MenuRacingPause* pause = menu()->getRacingPauseMenu();
  tap(button(pause->getButtons(), "pause"));
  tap(button(pause->getButtons(), "configure"));
  OptionsNode* options = input()->getOptionsNode();
  ASSERT_NE(options, nullptr);
  // Called directly, since the pause button is hidden at this point and a touch would not show
  // that the callback itself turns the request down.
  pause->allButtonsCallback(button(pause->getButtons(), "pause"));
  pause->allButtonsCallback(button(pause->getButtons(), "configure"));
  EXPECT_EQ(input()->getOptionsNode(), options) << "configure does not open a second panel";
  EXPECT_TRUE(manager->getIsGamePaused());
  // Resuming from the pause column closes the open options panel too, so the race does not go on
  // with the panel over it.
  tap(button(pause->getButtons(), "play"));
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_FALSE(input()->getIsOptionsNodeActive());
}

TEST_F(MenusTest, ACrashSlidesRetryAndMainMenuUpUnderFallingSmoke) {
  startRace("0_3", 0, 3);
  MenuRacingPause* pause = menu()->getRacingPauseMenu();
  // The crash panel is asked for directly, so the test needs no real crash and starts from a race
  // whose pause menu is closed.
  menu()->showVehicleCrashedStuff(true);
  driver.runFor(0.3, kFrame);
  EXPECT_TRUE(menu()->getIsCrashPanelShown());
  ASSERT_NE(pause->getSmoke(), nullptr);
  // The smoke hangs on the HUD layer and not on the pause menu, so removing the menu would not
  // take it along. The end of this test looks through the same layer for leftovers.
  EXPECT_EQ(pause->getSmoke()->getParent(), manager->getHudLayer());
  EXPECT_FALSE(button(pause->getButtons(), "pause")->isVisible());
  EXPECT_EQ(button(pause->getButtons(), "redo")->getPosition(), pause->getColumnPosition(2));
  EXPECT_EQ(button(pause->getButtons(), "menu")->getPosition(), pause->getColumnPosition(3));
  EXPECT_FALSE(button(pause->getButtons(), "garage")->isVisible());
  // After a crash the retry loads at once. From the pause column the same button asks first and
  // waits for "leaveYes".
  tap(button(pause->getButtons(), "redo"));
  EXPECT_EQ(manager->getCurrentWorldName(), "0_3");
  EXPECT_FALSE(menu()->getIsCrashPanelShown()) << "the retry is a fresh race";
  // The new race's layer is searched by type, because the smoke of the old race may be gone and a
  // pointer to it can no longer be used.
  for (const auto& child : manager->getHudLayer()->getChildren())
    EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child.get()), nullptr) << "the smoke left with the race";
}

TEST_F(MenusTest, TheSmokeIsTheLargeKindFromAWindow1024Wide) {
  // The two widths sit on either side of the limit: 1024 already counts as large, 1023 does not.
  EXPECT_EQ(MenuRacingPause::smokeFileForWindowWidth(1024), "smokeFallingIPad.plist");
  EXPECT_EQ(MenuRacingPause::smokeFileForWindowWidth(1023), "smokeFallingIPhone.plist");
}

TEST_F(MenusTest, TheResultsPanelSlidesInAndHidingItRemovesItAFifthOfASecondLater) {
  startRace("0_3", 0, 3);
  FinishLineStats* panel = menu()->getFinishLineStats();
  ASSERT_NE(panel, nullptr);
  MenuFinishLine* finish = menu()->getFinishLineMenu();
  // The panel has existed since the race loaded and waits at its hidden place. Showing it moves
  // this same panel and creates no second one.
  EXPECT_EQ(panel->getPosition(), finish->getHiddenPosition());
  menu()->showFinishLineStats(true);
  EXPECT_EQ(menu()->getRacingPauseMenu(), nullptr) << "the results replace the pause menu";
  driver.runFor(0.35, kFrame);
  EXPECT_EQ(panel->getPosition(), finish->getShownPosition());
  EXPECT_TRUE(menu()->getIsFinishLineStatsShown());
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // The panel is scaled to six tenths of the window's height, here 0.6 x 768 = 460.8, whatever the
  // size of its own content.
  EXPECT_NEAR(panel->getContentSize().height * panel->getScaleY(), 0.6f * win.height, 0.01f);

  // Holds the panel past its removal. The checks below read its parent after the HUD layer has let
  // go of it, when the plain pointer could be dangling.
  engine::RefPtr<FinishLineStats> keep(panel);
  menu()->showFinishLineStats(false);
  EXPECT_FALSE(panel->isVisible()) << "gone at once";
  // Hiding has two steps: the panel turns invisible at once but stays attached for 0.2 s. Running
  // 0.25 s passes that point, and then both the parent and the menu's pointer are null.
  EXPECT_EQ(panel->getParent(), manager->getHudLayer());
  driver.runFor(0.25, kFrame);
  EXPECT_EQ(panel->getParent(), nullptr);
  EXPECT_EQ(menu()->getFinishLineStats(), nullptr);
}

TEST_F(MenusTest, TheResultsButtonsWaitWhileTheOptionsAreOpen) {
  startRace("0_3", 0, 3);
  menu()->showFinishLineStats(true);
  driver.runFor(0.4, kFrame);
  MenuFinishLine* finish = menu()->getFinishLineMenu();
  tap(button(finish->getButtons(), "configure"));
  OptionsNode* options = input()->getOptionsNode();
  ASSERT_NE(options, nullptr);
  const char* names[] = {"play", "menu", "garage", "configure", "redo"};
  // The results stay on screen beside the options, so their buttons are switched off one by one.
  // Otherwise a press could load another world under the open panel.
  for (const char* name : names) EXPECT_FALSE(button(finish->getButtons(), name)->isEnabled()) << name;
  driver.runFor(0.4, kFrame);
  tap(button(options->getButtons(), "exit"));
  EXPECT_FALSE(input()->getIsOptionsNodeActive());
  for (const char* name : names) EXPECT_TRUE(button(finish->getButtons(), name)->isEnabled()) << name;
  tap(button(finish->getButtons(), "play"));
  EXPECT_EQ(manager->getCurrentWorldName(), "0_4") << "on to the next track";
}

TEST_F(MenusTest, TheResultsPanelOfACashBonusLevelShowsOnlyCashFlipsAndRaces) {
  struct Case {
    const char* world;
    int level;
    bool cashBonus;
  };
  for (const Case& c : {Case{"0_3", 3, false}, Case{"0_7", 7, true}}) {
    SCOPED_TRACE(c.world);
    startRace(c.world, 0, c.level);
    // Level 7 is the eighth track of the location and the first after its seven races, hence a
    // bonus level. The manager's answer is checked first because the expectations below hang on
    // it.
    ASSERT_EQ(manager->getIsCashBonusLevel(), c.cashBonus);
    FinishLineStats* panel = menu()->getFinishLineStats();
    ASSERT_NE(panel, nullptr);
    // A bonus level has no star objects at all, so getStar1() is null there. The time and treasure
    // rows do exist and are merely hidden, which makes them usable in both cases.
    EXPECT_EQ(panel->getStar1() != nullptr, !c.cashBonus);
    for (engine::Label* row : {panel->getMyTrackTime(), panel->getMyBestTrackTime(), panel->getComputerTrackTime(),
                               panel->getFoundHiddenTreasure()})
      EXPECT_EQ(row->isVisible(), !c.cashBonus);
    for (engine::Label* row :
         {panel->getMoneyEarnedThisTrack(), panel->getTrackFrontFlips(), panel->getTrackBackFlips(),
          panel->getTotalFrontFlips(), panel->getTotalBackFlips(), panel->getTotalRaces()})
      EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(panel->getMoneyEarnedThisTrack()->getString(), "$0");
    EXPECT_EQ(panel->getFoundHiddenTreasure()->getString(), "No");
    // A track name may have a line break for its level button; on the panel it has to be on a
    // single line.
    EXPECT_EQ(panel->getTrackNameLabel()->getString().find('\n'), std::string::npos);
  }
}

TEST_F(MenusTest, SetStarCountShowsOneToThreeStarsAndNoneOtherwise) {
  startRace("0_3", 0, 3);
  FinishLineStats* panel = menu()->getFinishLineStats();
  ASSERT_NE(panel, nullptr);
  // Rising counts on one panel, ending with 4 straight after 3, so that the last step has to put
  // out three stars that were lit.
  for (int count : {0, 1, 2, 3, 4}) {
    panel->setStarCount(count);
    const int expected = count <= 3 ? count : 0;
    EXPECT_EQ(panel->getStar1()->isVisible(), expected >= 1) << count;
    EXPECT_EQ(panel->getStar2()->isVisible(), expected >= 2) << count;
    EXPECT_EQ(panel->getStar3()->isVisible(), expected >= 3) << count;
  }
  // Goes through the menu, not the panel, to show that the text reaches the panel's row.
  menu()->setLevelFrontFlipCount("4");
  EXPECT_EQ(panel->getTrackFrontFlips()->getString(), "4");
}

TEST_F(MenusTest, TheGarageLocksATruckThePlayerCannotAffordAndPrefersOneTheyCan) {
  manager->loadNewWorld("garage");
  driver.runFor(0.1, kFrame);
  MenuGarage* garage = menu()->getGarageMenu();
  ASSERT_NE(garage, nullptr);
  const engine::Dictionary* buttons = garage->getButtons();
  // The price is read from the vehicle data, so the test holds whatever truck 2 costs. The two
  // conditions after it make sure that it costs something and that the player starts with too
  // little.
  const NumberString cost2 = manager->getVehicleStats()->getVehicle(2)->getVehicleCost();
  ASSERT_GT(cost2.longValue(), 0);
  ASSERT_LT(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), cost2.longValue());

  tap(button(buttons, "v2"));
  driver.runFor(0.4, kFrame);
  EXPECT_TRUE(garage->getIsUpgradePanelShown());
  EXPECT_EQ(buttons->objectForKeyAs<engine::Label>("upgradeCashValueTextKey")->getString(),
            TextUtility::getCashFormattedStringForNumberString(cost2, true));
  SoundMenuItem* play = button(buttons, "selectLocation");
  EXPECT_FALSE(play->isEnabled());
  EXPECT_TRUE(play->getDisabledImage()->isVisible()) << "the play button shows the lock";
  // Selecting a truck out of reach shows its price but leaves the preferred truck at 1. The choice
  // is stored once the truck is available, as the second press on "v2" shows.
  EXPECT_EQ(manager->getKestroPlayerStats()->getPlayersPreferredTruck(), 1);
  tap(play);
  EXPECT_EQ(manager->getGameMode(), GameModeGarage) << "no leaving with a locked truck";

  tap(button(buttons, "v1"));
  EXPECT_FALSE(garage->getIsUpgradePanelShown());
  EXPECT_TRUE(play->isEnabled());

  manager->getKestroPlayerStats()->addToVirtualCurrencyTheAmount(cost2.longValue());
  tap(button(buttons, "v2"));
  EXPECT_EQ(manager->getKestroPlayerStats()->getPlayersPreferredTruck(), 2);
  // The negative amount takes the money away again, back below the price. Truck 2 remains the
  // preferred one, so being available does not depend on the balance of the moment.
  manager->getKestroPlayerStats()->addToVirtualCurrencyTheAmount(-cost2.longValue());
  EXPECT_EQ(manager->getKestroPlayerStats()->getPlayersPreferredTruck(), 2) << "stays available";

  tap(button(buttons, "selectLocation"));
  EXPECT_EQ(manager->getGameMode(), GameModeSelectLocation);
  EXPECT_EQ(manager->getPlayersCharacter()->getVehicleNumber(), 2);
}

TEST_F(MenusTest, ClosingTheOptionsUntouchedWritesTheSameValuesAndSaves) {
  const char* keys[] = {"enableGameMusic", "showHowToPlayInstructions", "balanceControlType", "gameSoundVolume",
                        "balanceSensitivity"};
  std::vector<std::string> before;
  for (const char* key : keys) before.push_back(preference(key));
  const std::string file = engine::FileUtils::getInstance().getWritablePath() + "TrundlewindPlayerData/KestroGameStats";
  // Removed so that finding the file at the end proves that closing the panel wrote it. Removing a
  // file that does not exist is no error here.
  std::filesystem::remove(file);

  OptionsNode* options = openOptionsFromStartScreen();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(manager->getIsGamePaused());
  EXPECT_FALSE(button(menu()->getStartScene()->getButtons(), "play")->isVisible());
  // The start screen takes no presses meanwhile.
  menu()->getStartScene()->allButtonsCallback(button(menu()->getStartScene()->getButtons(), "play"));
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);

  // The first press takes down the panel and its buttons. Both are held here so that the second
  // press below has live objects to work on.
  engine::RefPtr<OptionsNode> keep(options);
  engine::RefPtr<SoundMenuItem> exit(button(options->getButtons(), "exit"));
  tap(exit.get());
  options->buttonExit(exit.get());  // a second press on the way out changes nothing
  EXPECT_FALSE(input()->getIsOptionsNodeActive());
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(preference(keys[i]), before[i]) << keys[i];
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(manager->getIsGamePaused());
  EXPECT_TRUE(button(menu()->getStartScene()->getButtons(), "play")->isVisible()) << "the start screen is back";
}

TEST_F(MenusTest, OptionChoicesAreStoredWhenThePanelCloses) {
  struct Case {
    const char* what;
    std::vector<const char*> presses;
    const char* key;
    const char* stored;
    int balanceTypeAfter;
  };
  const Case cases[] = {
      {"music off", {"musicOff"}, "enableGameMusic", "0", 0},
      {"hints off", {"hintsOff"}, "showHowToPlayInstructions", "0", 0},
      {"touch to tilt", {"tilt"}, "balanceControlType", "1", 1},
      {"tilt and back to touch", {"tilt", "touch"}, "balanceControlType", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one player, and the third leaves tilt stored. Without this reset the fourth
    // would find "tilt" already chosen and disabled. The stored value is written first, then the
    // input takes it over.
    manager->updatePlayerPreferenceNumber(NumberString(0), "balanceControlType");
    input()->updateBalanceControlType();
    OptionsNode* options = openOptionsFromStartScreen();
    ASSERT_NE(options, nullptr);
    for (const char* name : c.presses) {
      SoundMenuItem* b = button(options->getButtons(), name);
      // The two buttons of a pair work as a switch: the current choice is disabled and the other
      // one can be pressed. Pressing swaps them, so "tilt" followed by "touch" finds each enabled
      // in turn.
      EXPECT_TRUE(b->isEnabled()) << name << " is the other choice of its pair";
      tap(b);
      EXPECT_FALSE(b->isEnabled()) << name << " is now the choice";
    }
    tap(button(options->getButtons(), "exit"));
    EXPECT_EQ(preference(c.key), c.stored);
    EXPECT_EQ(input()->getBalanceControlType(), c.balanceTypeAfter);
  }
}

TEST_F(MenusTest, TheMusicSwitchTurnsTheAudioFrontsMusicOnAndOff) {
  OptionsNode* options = openOptionsFromStartScreen();
  ASSERT_NE(options, nullptr);
  KestroAudio* audio = manager->getKestroAudio();
  ASSERT_TRUE(audio->isBackgroundMusicEnabled()) << "a new player has music on";
  tap(button(options->getButtons(), "musicOff"));
  // The music follows the switch at once, while the panel is still open; the preference is read
  // after the exit, when the panel has stored it.
  EXPECT_FALSE(audio->isBackgroundMusicEnabled());
  tap(button(options->getButtons(), "musicOn"));
  EXPECT_TRUE(audio->isBackgroundMusicEnabled());
  tap(button(options->getButtons(), "musicOff"));
  tap(button(options->getButtons(), "exit"));
  EXPECT_FALSE(audio->isBackgroundMusicEnabled());
  EXPECT_EQ(preference("enableGameMusic"), "0");
}

TEST_F(MenusTest, DraggingASliderKnobPastEitherEndStopsAtZeroOrOne) {
  OptionsNode* options = openOptionsFromStartScreen();
  ASSERT_NE(options, nullptr);
  SliderControl* volume = options->getVolumeSlider();
  ASSERT_NE(volume, nullptr);
  const engine::Vec2 middle = centreOf(volume);
  // 2000 points is more than the window's width in either direction, so the finger ends far beyond
  // the track and the value has to be held at 0 or 1.
  for (const auto& [dx, expected] : {std::pair{-2000.0f, 0.0f}, std::pair{2000.0f, 1.0f}}) {
    // Puts the knob in the middle, where each drag begins. After the first drag it would otherwise
    // still be at the left end, away from the finger.
    volume->setValue(0.5f);
    drag(middle, middle + engine::Vec2{dx, 0});
    EXPECT_FLOAT_EQ(volume->getValue(), expected);
  }
  tap(button(options->getButtons(), "exit"));
  // The drag to the right came last, so 1 is the value stored on closing.
  EXPECT_EQ(preference("gameSoundVolume"), "1");
}

TEST_F(MenusTest, TheCoordinatorIgnoresRequestsThatDoNotFitTheMode) {
  manager->loadNewWorld("garage");
  menu()->showPauseMenu(true);
  EXPECT_EQ(menu()->getRacingPauseMenu(), nullptr) << "no pause menu in the garage";
  EXPECT_EQ(menu()->getFinishLineStats(), nullptr);
  // Hiding what was never shown.
  menu()->showSelectLevelButtons(false);
  menu()->showFinishLineStats(false);
  menu()->destroyFinishLineAndPauseMenu();
  menu()->showVehicleCrashedStuff(false);
  menu()->destroyMainMenu();
  // These two ask for screens of other modes and must be refused; the null checks below show that
  // neither was built.
  menu()->showSelectLocationButtons(true);
  menu()->showMainMenu(true);
  menu()->destroySubMenus();
  EXPECT_EQ(menu()->getStartScene(), nullptr);
  EXPECT_EQ(menu()->getSelectLocationMenu(), nullptr);
  EXPECT_NE(menu()->getGarageMenu(), nullptr) << "the garage menu is left to the world load";
  // Showing twice keeps one screen.
  menu()->showSelectVehicleButtons(true);
  // The first screen's address is kept for comparison: a second request has to leave it in place,
  // not build another one over it.
  MenuGarage* garage = menu()->getGarageMenu();
  menu()->showSelectVehicleButtons(true);
  EXPECT_EQ(menu()->getGarageMenu(), garage);
}

TEST_F(MenusTest, ASecondPressOfAWorldLoadingButtonIsIgnored) {
  using kestro::test::RecordingDelegate;
  struct Case {
    const char* what;
    std::function<void(RecordingDelegate&, engine::Node* parent)> pressTwice;
  };
  // Takes any screen with getButtons() and allButtonsCallback(), so the cases can pass different
  // types. The callback is called directly, because after the first press a touch might find no
  // button left to hit.
  auto twice = [](auto* screen, const char* name) {
    SoundMenuItem* b = SoundMenuItem::getSoundMenuItemByName(name, screen->getButtons());
    ASSERT_NE(b, nullptr) << name;
    engine::RefPtr<SoundMenuItem> keep(b);  // the first press may take the button away
    screen->allButtonsCallback(b);
    screen->allButtonsCallback(b);
  };
  const Case cases[] = {
      {"start screen play",
       [&](RecordingDelegate& d, engine::Node* parent) {
         auto* start = MenuStartScene::create();
         start->setDelegate(&d);
         parent->addChild(start);
         start->showMenu(true);
         twice(start, "play");
       }},
      {"pause menu retry",
       [&](RecordingDelegate& d, engine::Node* parent) {
         auto* pause = MenuRacingPause::create();
         pause->setDelegate(&d);
         parent->addChild(pause);
         pause->showMenu(true);
         // The retry in the pause menu opens a question first and loads nothing yet. The answer
         // "leaveYes" is the button that loads a world, so that is the one pressed twice.
         pause->allButtonsCallback(SoundMenuItem::getSoundMenuItemByName("redo", pause->getButtons()));
         twice(pause, "leaveYes");
       }},
      {"results next track",
       [&](RecordingDelegate& d, engine::Node* parent) {
         auto* finish = MenuFinishLine::create();
         finish->setDelegate(&d);
         parent->addChild(finish);
         // Builds the results panel first, which in a real race happens at the load; the screen's
         // buttons are looked up after it.
         finish->initializeFinishLineStats();
         twice(finish, "play");
         finish->destroyMenu();
       }},
      {"results retry",
       [&](RecordingDelegate& d, engine::Node* parent) {
         auto* finish = MenuFinishLine::create();
         finish->setDelegate(&d);
         parent->addChild(finish);
         finish->initializeFinishLineStats();
         twice(finish, "redo");
         finish->destroyMenu();
       }},
      {"garage back",
       [&](RecordingDelegate& d, engine::Node* parent) {
         auto* garage = MenuGarage::create();
         garage->setDelegate(&d);
         parent->addChild(garage);
         garage->showSelectVehicleButtons(true);
         twice(garage, "menu");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh delegate for each case starts the count at zero. The screens are given its address,
    // so their parent is taken out of the scene below while the delegate still exists.
    RecordingDelegate delegate;
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    scene->addChild(parent.get(), 5000);
    c.pressTwice(delegate, parent.get());
    // Adds loads by name and requests for the next track, so one expectation fits every case,
    // whichever of the two a button uses.
    EXPECT_EQ(delegate.worldLoads(), 1);
    parent->removeFromParent();
  }
}

}  // namespace
