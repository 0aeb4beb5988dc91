/*
 * Loads worlds into a running game and checks the truck gauges on its HUD: the panel of three bars
 * and bank label in a race's corner, and the same panel moved onto the truck panel in the garage.
 * The table of member pointers lets one loop body check speed, power and health alike. A bar has a
 * shown width, its horizontal scale, and a target. Forcing sets both at once, while setting a
 * target leaves the width to later updates. Tests call the update directly to check exact steps,
 * or run frames to see where the bars settle.
 */
#include "hud/VehicleRaceStatsDisplay.h"
#include "hud/VehicleSelectionStatsDisplay.h"

#include <gtest/gtest.h>

#include "HudGameTest.h"

namespace {

using engine::Sprite;
using engine::Vec2;
using kestro::test::kFrame;

class VehicleStatDisplaysTest : public kestro::test::HudGameTest {
protected:
  VehicleRaceStatsDisplay* stats() const { return hud()->getVehicleRaceStatsDisplay(); }
  // The panel's scale follows the window width and is 1 at 1024, so a window 512 wide gives 0.5.
  float s() const { return win().width / 1024.0f; }
};

// Allows 0.01 on each axis because the expected positions are products of scaled floats; what
// names the piece in a failure.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

// Holds pointers to members, so a call reads (panel->*bar.force)(0.5f) and a new bar needs just
// another row in kBars.
struct Bar {
  const char* name;
  Sprite* (VehicleRaceStatsDisplay::*sprite)() const;
  // Sets the width and the target together, which leaves the bar at rest.
  void (VehicleRaceStatsDisplay::*force)(float);
  // Sets the target alone; the width follows by steps when the panel updates.
  void (VehicleRaceStatsDisplay::*target)(float);
  const char* frame;
  // In the panel's own unscaled coordinates, since the bar is a child of the panel.
  Vec2 position;
};

const Bar kBars[] = {
    {"speed",
     &VehicleRaceStatsDisplay::getSpeedBar,
     &VehicleRaceStatsDisplay::forceToSpeedPercent,
     &VehicleRaceStatsDisplay::setSpeedPercent,
     "raceStatsYellowBar.png",
     {75, 76}},
    {"power",
     &VehicleRaceStatsDisplay::getPowerBar,
     &VehicleRaceStatsDisplay::forceToPowerPercent,
     &VehicleRaceStatsDisplay::setPowerPercent,
     "raceStatsRedBar.png",
     {75, 55.5f}},
    {"health",
     &VehicleRaceStatsDisplay::getHealthBar,
     &VehicleRaceStatsDisplay::forceToHealthPercent,
     &VehicleRaceStatsDisplay::setHealthPercent,
     "raceStatsGreenBar.png",
     {75, 36}},
};

TEST_F(VehicleStatDisplaysTest, InARaceThePanelSitsTopLeftWithItsBankUnderTheCorner) {
  loadWorld(2, "0_2");
  VehicleRaceStatsDisplay* panel = stats();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(shows(panel, "raceStats.png"));
  EXPECT_EQ(panel->getParent(), hudBatchNode());
  EXPECT_EQ(panel->getOpacity(), 155);
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 1));
  expectNear(panel->getPosition(), {0, win().height}, "panel");
  EXPECT_FLOAT_EQ(panel->getScale(), s());
  ASSERT_NE(panel->getRimsSprite(), nullptr);
  EXPECT_TRUE(shows(panel->getRimsSprite(), "raceStatsRims.png"));
  EXPECT_EQ(panel->getRimsSprite()->getParent(), panel);
  // Above the bars' 50, so the rims are drawn over the bars' ends.
  EXPECT_EQ(panel->getRimsSprite()->getLocalZOrder(), 100);
  EXPECT_EQ(panel->getRimsSprite()->getAnchorPoint(), Vec2(0, 0));
  for (const Bar& bar : kBars) {
    SCOPED_TRACE(bar.name);
    Sprite* sprite = (panel->*bar.sprite)();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(shows(sprite, bar.frame));
    EXPECT_EQ(sprite->getParent(), panel);
    EXPECT_EQ(sprite->getLocalZOrder(), 50);
    // With the anchor on the left edge, changing the horizontal scale moves just the right end of
    // the bar.
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0.5f));
    expectNear(sprite->getPosition(), bar.position, bar.name);
  }

  engine::Label* bank = panel->getBankLabel();
  ASSERT_NE(bank, nullptr);
  // The label is a child of the HUD layer and not of the panel, so it inherits neither the panel's
  // scale nor its visibility. That is why s() appears in its own scale and position below.
  EXPECT_EQ(bank->getParent(), manager->getHudLayer());
  EXPECT_EQ(bank->getLocalZOrder(), 50);
  EXPECT_EQ(bank->getOpacity(), 205);
  EXPECT_EQ(bank->getAnchorPoint(), Vec2(1, 0));
  EXPECT_FLOAT_EQ(bank->getScale(), 0.35f * s());
  EXPECT_EQ(bank->getString(), "$0");
  const engine::Size size = panel->getContentSize();
  // The label's anchor is its lower right corner. It lies 8 scaled units in from the panel's right
  // edge and 12 above its bottom edge, which is one panel height below the top of the window.
  expectNear(bank->getPosition(), {size.width * s() - 8 * s(), win().height - size.height * s() + 12 * s()}, "bank");

  // Entering the race emptied the bars; the frames grow them to what the truck reports.
  driver.runFor(1.0, kFrame);
  for (const Bar& bar : kBars) {
    SCOPED_TRACE(bar.name);
    EXPECT_TRUE((panel->*bar.sprite)()->isVisible());
    EXPECT_GT((panel->*bar.sprite)()->getScaleX(), 0.2f);
  }
  // The tolerance is the rest band: a bar stops moving once it is within 0.02 of its target, so it
  // need not reach it exactly.
  EXPECT_NEAR(panel->getSpeedBar()->getScaleX(), panel->getSpeedTarget(), 0.02f);
  EXPECT_NEAR(panel->getPowerBar()->getScaleX(), panel->getPowerTarget(), 0.02f);
  EXPECT_NEAR(panel->getHealthBar()->getScaleX(), panel->getHealthTarget(), 0.02f);
}

TEST_F(VehicleStatDisplaysTest, EachBarStepsTowardsItsTargetWithinItsLimits) {
  struct Case {
    const char* name;
    float start, target;
    float first, second;  // the bar after one and after two updates
    bool shownFirst, shownSecond;
  };
  // A step is 0.03. From 0.5 towards 0.525 the gap of 0.025 exceeds 0.02, so the bar goes to 0.53
  // and rests there, 0.005 past. From 0.9695 a step gives 0.9995, which becomes exactly 1. From
  // 0.02 downwards a step would give -0.01 and is held at 0.001. From 0.001 upwards, 0.031 is
  // still hidden and 0.061 is shown.
  const Case cases[] = {
      {"at rest within 0.02", 0.5f, 0.515f, 0.5f, 0.5f, true, true},
      {"0.025 below: one step past it, then rest", 0.5f, 0.525f, 0.53f, 0.53f, true, true},
      {"down", 0.5f, 0.2f, 0.47f, 0.44f, true, true},
      {"a target above 1 holds a full bar", 0.98f, 1.5f, 1.0f, 1.0f, true, true},
      {"0.9995 counts as full", 0.9695f, 1.0f, 1.0f, 1.0f, true, true},
      {"never below the floor, hidden", 0.02f, -0.5f, 0.001f, 0.001f, false, false},
      {"shown again from 0.05", 0.001f, 0.6f, 0.031f, 0.061f, false, true},
  };
  VehicleRaceStatsDisplay* panel = stats();
  for (const Case& c : cases) {
    for (const Bar& bar : kBars) {
      SCOPED_TRACE(std::string(c.name) + ", " + bar.name);
      Sprite* sprite = (panel->*bar.sprite)();
      // This loop also forces the bar under test, so it has to run before that bar gets its start
      // value.
      for (const Bar& other : kBars) (panel->*other.force)(0.5f);  // the others stay at rest
      (panel->*bar.force)(c.start);
      // Forcing leaves visibility as it was, so it is set here; otherwise a bar hidden by the
      // previous row would carry over into this one.
      sprite->setVisible(true);
      (panel->*bar.target)(c.target);
      panel->updateStatsBarActionsIfNeeded();
      EXPECT_NEAR(sprite->getScaleX(), c.first, 1e-5f);
      EXPECT_EQ(sprite->isVisible(), c.shownFirst);
      panel->updateStatsBarActionsIfNeeded();
      EXPECT_NEAR(sprite->getScaleX(), c.second, 1e-5f);
      EXPECT_EQ(sprite->isVisible(), c.shownSecond);
      // The tolerance above would also accept 0.99999, but a full bar has to be exactly 1.
      if (c.second == 1.0f) {
        EXPECT_EQ(sprite->getScaleX(), 1.0f) << "exactly full";
      }
      for (const Bar& other : kBars) {
        if (&other != &bar) {
          EXPECT_FLOAT_EQ((panel->*other.sprite)()->getScaleX(), 0.5f) << other.name;
        }
      }
    }
  }
}

TEST_F(VehicleStatDisplaysTest, ResetEmptiesTheBarsAndForcingKeepsTheirVisibility) {
  VehicleRaceStatsDisplay* panel = stats();
  for (const Bar& bar : kBars) (panel->*bar.force)(0.6f);
  panel->resetStatsBarDisplay();
  for (const Bar& bar : kBars) {
    SCOPED_TRACE(bar.name);
    Sprite* sprite = (panel->*bar.sprite)();
    // Not zero but a sliver; the reset leaves both the target and the visibility alone.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.0001f);
    EXPECT_TRUE(sprite->isVisible()) << "until the next update";
  }
  EXPECT_FLOAT_EQ(panel->getSpeedTarget(), 0.6f) << "targets stay";
  panel->updateStatsBarActionsIfNeeded();
  for (const Bar& bar : kBars) {
    // 0.0001 plus one step of 0.03 is still under 0.05, so this update hides the bar; the next one
    // reaches 0.0601 and shows it.
    EXPECT_NEAR((panel->*bar.sprite)()->getScaleX(), 0.0301f, 1e-6f) << bar.name;
    EXPECT_FALSE((panel->*bar.sprite)()->isVisible()) << bar.name;
  }
  panel->updateStatsBarActionsIfNeeded();
  for (const Bar& bar : kBars) {
    EXPECT_NEAR((panel->*bar.sprite)()->getScaleX(), 0.0601f, 1e-6f) << bar.name;
    EXPECT_TRUE((panel->*bar.sprite)()->isVisible()) << bar.name;
  }

  panel->forceToHealthPercent(0.01f);
  EXPECT_FLOAT_EQ(panel->getHealthBar()->getScaleX(), 0.01f);
  // 0.01 is under the showing limit, yet the bar stays visible because visibility is decided in
  // the update and not when forcing.
  EXPECT_TRUE(panel->getHealthBar()->isVisible());
  EXPECT_FLOAT_EQ(panel->getHealthTarget(), 0.01f);
}

TEST_F(VehicleStatDisplaysTest, TheBankLabelShowsAndHidesWithThePanel) {
  VehicleRaceStatsDisplay* panel = stats();
  engine::Label* bank = panel->getBankLabel();
  ASSERT_NE(bank, nullptr);
  EXPECT_FALSE(panel->isVisible()) << "hidden in the main menu";
  EXPECT_FALSE(bank->isVisible());
  loadWorld(2, "0_2");
  EXPECT_TRUE(bank->isVisible());
  // Hiding the panel has to pass the change on to the label, which is not its child.
  panel->setVisible(false);
  EXPECT_FALSE(bank->isVisible());
}

TEST_F(VehicleStatDisplaysTest, InTheGarageTheBarsSitOnTheTrucksPanelAndGrowToItsRatings) {
  loadWorld(0, "garage");
  VehicleSelectionStatsDisplay* selection = hud()->getVehicleSelectionStatsDisplay();
  ASSERT_NE(selection, nullptr);
  const engine::Size panelSize = selection->getContentSize();
  // The truck panel is scaled against a width of 900, while the bars on it keep the 1024 of s().
  const float selectionScale = win().width / 900.0f;
  EXPECT_EQ(selection->getParent(), hud());
  EXPECT_EQ(selection->getAnchorPoint(), Vec2(0, 0.5f));
  expectNear(selection->getPosition(), {-10, win().height * 0.25f}, "selection panel");
  EXPECT_FLOAT_EQ(selection->getScale(), selectionScale);
  engine::Label* name = selection->getNameLabel();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getParent(), selection);
  EXPECT_EQ(name->getString(), "Burner");
  EXPECT_EQ(name->getAnchorPoint(), Vec2(0.5f, 0));
  expectNear(name->getPosition(), {panelSize.width * 0.5f, 103}, "name");
  EXPECT_FLOAT_EQ(name->getScale(), 0.588f);

  // The centre of the scaled picture, worked from its left-middle anchor.
  const Vec2 centre{-10 + panelSize.width * selectionScale * 0.5f, win().height * 0.25f};
  expectNear(selection->getCenterPoint(), centre, "centre");
  VehicleRaceStatsDisplay* panel = stats();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->getIsForGarageMode());
  // The anchor is near the panel's top, so most of the panel hangs below the point it is placed
  // on.
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.53f, 0.9f));
  expectNear(panel->getPosition(), centre, "bars on the panel");
  EXPECT_FLOAT_EQ(panel->getScale(), s());
  const engine::Size size = panel->getContentSize();
  // 0.47 of the width lies right of the 0.53 anchor and 0.9 of the height lies below it. The label
  // sits 0.9 of the way across the first and 0.85 of the way down the second.
  expectNear(panel->getBankLabel()->getPosition(),
             centre + Vec2{s() * size.width * 0.47f * 0.9f, -(s() * size.height * 0.9f * 0.85f)}, "bank");

  // The garage starts the bars nearly empty and grows them to Burner's 0.6, 0.6, 0.3.
  EXPECT_FLOAT_EQ(panel->getSpeedBar()->getScaleX(), 0.01f);
  driver.runFor(1.0, kFrame);
  // From 0.01 to 0.6 is about twenty steps of 0.03, and the bar may rest up to 0.02 away.
  EXPECT_NEAR(panel->getSpeedBar()->getScaleX(), 0.6f, 0.02f);
  EXPECT_NEAR(panel->getPowerBar()->getScaleX(), 0.6f, 0.02f);
  EXPECT_NEAR(panel->getHealthBar()->getScaleX(), 0.3f, 0.02f);

  // Another truck: its name and ratings.
  hud()->showStatsForVehicleNumber(5);
  EXPECT_EQ(name->getString(), "Turbo Fire");
  // The targets change at once, without a frame being run; the bars would follow later.
  EXPECT_FLOAT_EQ(panel->getSpeedTarget(), 0.7f);
  EXPECT_FLOAT_EQ(panel->getPowerTarget(), 0.65f);
  EXPECT_FLOAT_EQ(panel->getHealthTarget(), 0.7f);
  // Numbers without a truck leave the last truck's name and ratings in place instead of clearing
  // them.
  for (int outside : {0, 9, -1}) {
    selection->updateDisplayForVehicleNumber(outside);
    EXPECT_EQ(name->getString(), "Turbo Fire") << outside;
    EXPECT_FLOAT_EQ(panel->getSpeedTarget(), 0.7f) << outside;
  }
  EXPECT_TRUE(loggedContaining("no truck 9"));

  // Leaving the garage hides the bars and puts them back in the corner.
  loadWorld(0, "menu");
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->getBankLabel()->isVisible());
  // The mode has to be dropped along with the position, as the anchor differs between garage and
  // corner.
  EXPECT_FALSE(panel->getIsForGarageMode());
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 1));
  expectNear(panel->getPosition(), {0, win().height}, "home");
}

}  // namespace
