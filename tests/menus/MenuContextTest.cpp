// The menus without a game: what tools and tests build hands the coordinator the neutral context
// and takes the game's code path; forgetting to hand one in is a programmer error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "interfaces/MenuContext.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/MenuRacingPause.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"
#include "support/EngineTest.h"

namespace {

using kestro::test::kFrame;

// A running scene on the built pictures, no game manager, asserts recorded instead of aborting.
class MenuContextTest : public kestro::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({KESTRO_ASSET_DIR});
    previousAssert = engine::setAssertHandler(
        [this](const char*, const char* message, const char*, int) { asserts.emplace_back(message); });
  }
  void TearDown() override {
    engine::setAssertHandler(std::move(previousAssert));
    EngineTest::TearDown();
    engine::FileUtils::getInstance().setSearchPaths(savedPaths);
  }
  // The coordinator as the input layer makes it, with the delegate and the context given.
  KestroMenu* makeMenu(MenuContext* context) {
    KestroMenu* menu = KestroMenu::create();
    menu->setDelegate(&delegate);
    menu->setContext(context);
    menu->setup();
    scene->addChild(menu);
    return menu;
  }
  static void press(const engine::Dictionary* registry, const char* name,
                    const std::function<void(SoundMenuItem*)>& screen) {
    SoundMenuItem* b = SoundMenuItem::getSoundMenuItemByName(name, registry);
    ASSERT_NE(b, nullptr) << name;
    engine::RefPtr<SoundMenuItem> keep(b);
    b->selected();  // the click
    b->unselected();
    screen(b);
  }

  kestro::test::RecordingDelegate delegate;
  std::vector<std::string> asserts;
  engine::AssertHandler previousAssert;
  std::vector<std::string> savedPaths;
};

TEST_F(MenuContextTest, SettingUpTheMenusWithoutAContextIsAProgrammerError) {
  makeMenu(nullptr);
  ASSERT_EQ(asserts.size(), 1u);
  EXPECT_NE(asserts[0].find("without a context"), std::string::npos) << asserts[0];
}

TEST_F(MenuContextTest, TheNeutralContextCarriesTheRaceMenusWithoutAGame) {
  KestroMenu* menu = makeMenu(&MenuContext::neutral());
  // Paused, then the results, then out of the race, as a player goes.
  menu->showPauseMenu(true);
  MenuRacingPause* pause = menu->getRacingPauseMenu();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(menu->getIsPauseMenuShown());
  ASSERT_NE(menu->getFinishLineStats(), nullptr) << "no HUD layer: the results menu holds its panel itself";
  EXPECT_NE(menu->getFinishLineStats()->getStar1(), nullptr) << "not a cash-bonus level";
  press(pause->getButtons(), "redo", [&](SoundMenuItem* b) { pause->allButtonsCallback(b); });
  EXPECT_TRUE(pause->getIsLeaveQuestionShown());
  press(pause->getButtons(), "leaveYes", [&](SoundMenuItem* b) { pause->allButtonsCallback(b); });
  EXPECT_EQ(delegate.loads, std::vector<std::string>{"0_3"});

  menu->showFinishLineStats(true);
  driver.runFor(0.4, kFrame);
  EXPECT_TRUE(menu->getIsFinishLineStatsShown());
  MenuFinishLine* results = menu->getFinishLineMenu();
  press(results->getButtons(), "play", [&](SoundMenuItem* b) { results->allButtonsCallback(b); });
  EXPECT_EQ(delegate.nextWorldLoads, 1);
  menu->destroyFinishLineAndPauseMenu();
  EXPECT_EQ(menu->getFinishLineStats(), nullptr);

  // The start screen's records page needs a player; without one the press does nothing.
  menu->showMainMenu(true);
  MenuStartScene* start = menu->getStartScene();
  ASSERT_NE(start, nullptr);
  press(start->getButtons(), "leaderBoards", [&](SoundMenuItem* b) { start->allButtonsCallback(b); });
  EXPECT_EQ(start->getLocalRecords(), nullptr);
  menu->destroySubMenus();
  EXPECT_TRUE(asserts.empty()) << asserts.front();
}

TEST_F(MenuContextTest, AnOptionsPanelOnTheNeutralContextOpensAndClosesWithoutAGame) {
  engine::RefPtr<OptionsNode> options(OptionsNode::create(MenuContext::neutral()));
  ASSERT_NE(options, nullptr);
  scene->addChild(options.get());
  // No player: every preference reads 1.
  EXPECT_TRUE(options->getIsMusicEnabled());
  EXPECT_EQ(options->getControlTypeNow(), 1);
  press(options->getButtons(), "musicOff", [&](SoundMenuItem* b) { options->optionButtonPressed(b); });
  EXPECT_FALSE(options->getIsMusicEnabled());
  press(options->getButtons(), "exit", [&](SoundMenuItem* b) { options->buttonExit(b); });
  EXPECT_TRUE(options->getIsClosing());
  bool completed = false;
  options->setCompletionCallback([&] { completed = true; });
  options->removeFromParent();
  EXPECT_TRUE(completed) << "leaving runs the completion as in the game";
  EXPECT_EQ(OptionsNode::getActive(MenuContext::neutral()), nullptr);
  EXPECT_TRUE(asserts.empty());
}

// The screens take their options callback back from the panel they gave it to, game or no game.
class MenuContextGameTest : public kestro::test::MenuGameTest {};

TEST_F(MenuContextGameTest, AnOptionsPanelOutlivingTheScreenThatOpenedItClosesWithoutCallingItBack) {
  KestroUserInput* input = manager->getKestroUserInput();
  KestroMenu* menu = input->getKestroMenu();
  driver.runFor(0.5, kFrame);
  tap(button(menu->getStartScene()->getButtons(), "configure"));
  engine::RefPtr<OptionsNode> options(input->getOptionsNode());
  ASSERT_NE(options, nullptr);
  menu->destroyMainMenu();
  driver.step(kFrame);
  ASSERT_EQ(menu->getStartScene(), nullptr);
  driver.runFor(0.4, kFrame);
  tap(button(options->getButtons(), "exit"));
  EXPECT_FALSE(input->getIsOptionsNodeActive());
}

}  // namespace
