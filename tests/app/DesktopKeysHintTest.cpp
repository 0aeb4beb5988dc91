/*
 * Checks when the key hint appears, hides and ends, by stepping a real game frame by frame on a
 * flat test track. The fixture attaches one hint to the running scene, and each test starts races
 * through the manager and then reads the hint's state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/DesktopKeysHint.h"
#include "engine/scene/Label.h"
#include "game/KestroGameManager.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class DesktopKeysHintTest : public kestro::test::FlatTrackGameTest {
protected:
  void SetUp() override {
    // The base fixture goes first, because the hint attaches to the scene that is already running.
    FlatTrackGameTest::SetUp();
    hint = DesktopKeysHint::attachToRunningScene();
    ASSERT_NE(hint, nullptr);
  }
  void race() {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(2);
    manager->loadNewWorld("0_2");
    driver.step(kFrame);
  }
  // The texts on the hint's panel.
  std::set<std::string> texts() const {
    // Looks exactly two levels down, at the children of the hint's children. Being a set, it
    // merges equal texts, so a count is 0 or 1.
    std::set<std::string> out;
    for (const auto& panel : hint->getChildren())
      for (const auto& child : panel->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) out.insert(label->getString());
    return out;
  }
  DesktopKeysHint* hint = nullptr;
};

TEST_F(DesktopKeysHintTest, ANewPlayersFirstRaceShowsTheKeysForAFewSecondsOnce) {
  driver.runFor(1.0, kFrame);
  EXPECT_FALSE(hint->isShowing()) << "the menu has its own buttons";
  race();
  ASSERT_TRUE(hint->isShowing());
  const std::set<std::string> shown = texts();
  for (const char* what : {"GAS", "BRAKE", "LEAN", "PAUSE"}) EXPECT_EQ(shown.count(what), 1u) << what;
  // Time in the pause menu does not count.
  driver.runFor(2.0, kFrame);
  // Ten paused seconds separate the two states: the hint still counts as showing while its panel
  // is merely invisible.
  manager->setGamePaused(true);
  driver.runFor(10.0, kFrame);
  EXPECT_TRUE(hint->isShowing());
  ASSERT_NE(hint->getPanel(), nullptr);
  EXPECT_FALSE(hint->getPanel()->isVisible()) << "the pause column and options stand where the keys are";
  manager->setGamePaused(false);
  driver.step(kFrame);
  EXPECT_TRUE(hint->getPanel()->isVisible()) << "back with the race";
  // Two seconds were used before the pause, so this brings the unpaused race time to kShowSeconds
  // plus the few single steps.
  driver.runFor(DesktopKeysHint::kShowSeconds - 2.0, kFrame);
  EXPECT_FALSE(hint->isShowing());
  EXPECT_TRUE(texts().empty()) << "the panel is gone";
  race();
  driver.runFor(0.5, kFrame);
  EXPECT_FALSE(hint->isShowing()) << "the second race of the session has no hint";
}

TEST_F(DesktopKeysHintTest, TheKeysGoWhenTheRaceEndsEarly) {
  race();
  driver.runFor(2.5, kFrame);
  ASSERT_TRUE(hint->isShowing());
  manager->getPlayersCharacter()->setVehicleHealthToPercent(0);
  driver.runFor(0.5, kFrame);
  EXPECT_FALSE(hint->isShowing()) << "the crash panel takes the keys' place";
}

TEST_F(DesktopKeysHintTest, APlayerWhoHasFinishedARaceKnowsTheKeys) {
  // Must come before the race starts, so that the stored count is there when the hint decides.
  manager->getKestroPlayerStats()->submitScore(1, "TOTAL_RACE_COUNT", 0, true);
  race();
  driver.runFor(0.5, kFrame);
  EXPECT_FALSE(hint->isShowing());
  EXPECT_TRUE(hint->isDone());
}

}  // namespace
