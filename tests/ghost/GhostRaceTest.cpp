// The opponents in real races: the player's kept run comes back as the ghost, and the shipped
// computer runs drive the tracks of location 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/VehicleSpritePlace.h"
#include "hud/HUDFeedback.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "opponent/ComputerVehicle.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

using engine::Dictionary;
using engine::String;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

// Texture and rectangle must both match, since frames packed in one sheet share a texture and
// differ in their rectangle. A null sprite or a frame name missing from the cache counts as not
// shown.
bool showsFrame(const engine::Sprite* sprite, const std::string& frame) {
  const engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
  return sprite && wanted && sprite->getTexture() == wanted->getTexture() &&
         sprite->getTextureRect() == wanted->getRect();
}

// The sprites of the vehicles batch node showing `frame` at drawing order `z`.
std::vector<engine::Sprite*> spritesShowing(KestroGameManager* manager, const std::string& frame, int z) {
  // The result holds plain pointers to children of the batch node and does not own them. A missing
  // batch node gives an empty list, which the callers catch by asserting the size before they use
  // the first entry.
  std::vector<engine::Sprite*> found;
  auto* batch = manager->getBatchSpriteSheets()->objectForKeyAs<engine::Node>("vehiclesBatchNode");
  if (!batch) return found;
  for (const auto& child : batch->getChildren()) {
    // A child that is not a sprite becomes null here and is skipped.
    auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
    if (sprite && sprite->getLocalZOrder() == z && showsFrame(sprite, frame)) found.push_back(sprite);
  }
  return found;
}

KestroRaceTimer* raceTimer(KestroGameManager* manager) {
  return manager->getKestroUserInput()->getHudFeedback()->getRaceTimer();
}

// The world name is built from the same two numbers that are set on the manager, so 0 and 2 load
// "0_2". The ASSERT at the end leaves this helper only; the calling test records the failure but
// runs on.
void startRace(KestroGameManager* manager, int location, int level) {
  manager->setTerrainNumber(location);
  manager->setLevelNumber(level);
  manager->loadNewWorld(TextUtility::stringWithFormat("%d_%d", location, level));
  ASSERT_EQ(manager->getGameMode(), GameModeRace);
}

// The flat track with a longer camera pan and more road after the finish, for the ghost's run out.
class GhostRaceTest : public kestro::test::FlatTrackGameTest {
protected:
  // googletest constructs the fixture before it calls SetUp, so both values are in place by then.
  GhostRaceTest() {
    cameraFinishOffsetX = 900;
    slabsAfterFinish = 3;
  }
};

// Two races on one track. The first is driven with the gas held while the body's position is noted
// against race time; in the second the player does not drive, and the ghost is compared with those
// notes at equal race times.
TEST_F(GhostRaceTest, AKeptRunComesBackAsTheGhostAndDrivesItsPath) {
  startRace(manager, 0, 2);
  EXPECT_FALSE(manager->getHasGhost());
  // The wait leads past the countdown. The gas pad's position is looked up after it, and the
  // finger number 7 used to press must be used again to release.
  driver.runFor(1.9, kFrame);
  const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
  ASSERT_TRUE(gas.has_value());
  driver.touchBegan(7, *gas);
  // The path the truck's body picture took, by race time, while it was recorded.
  std::vector<std::pair<double, Vec2>> path;
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  const auto drive = [&] {
    driver.step(kFrame);
    // A position is stored only when race time has moved on, so the times in the path strictly
    // increase. The search in pathAt needs that order, and its division needs two neighbouring
    // times that differ.
    const double t = raceTimer(manager)->getRaceDuration();
    if (path.empty() || t > path.back().first)
      path.emplace_back(t, truck->getVehicleSprites()->getVehicleSprite()->getPosition());
  };
  // The limit of 1800 frames, 30 s, makes a truck that does not arrive fail the next assertion
  // instead of looping forever.
  for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) drive();
  ASSERT_TRUE(manager->getIsRaceComplete());
  driver.touchEnded(7, *gas);
  // The path is noted during the run out as well, because the recorder goes on after the finish
  // and the ghost will play that part too.
  for (int frame = 0; frame < 60 * 3.1; ++frame) drive();
  EXPECT_FALSE(truck->getGhostRecorder()->getIsRecording()) << "kept three seconds after the finish";
  ASSERT_TRUE(std::filesystem::exists(WritableFolder::getWritablePath() + "0_2-10")) << "the first run is kept";

  startRace(manager, 0, 2);
  ASSERT_TRUE(manager->getHasGhost());
  const std::vector<engine::Sprite*> ghost = spritesShowing(manager, "vehicleBody1.png", -1001);
  ASSERT_EQ(ghost.size(), 1u) << "the ghost's body, just behind the player's truck";
  EXPECT_EQ(ghost[0]->getColor(), engine::Color3B::black());
  EXPECT_EQ(ghost[0]->getOpacity(), 155);

  // The ghost is posed by the race time its frame is drawn at; compare with the first run there.
  const auto pathAt = [&path](double t) {
    // Finds the first stored time not before t and mixes it with the one before. With x = 100 at
    // 1.00 s and x = 104 at 1.02 s, t = 1.005 gives f = 0.25 and x = 101.
    auto after =
        std::lower_bound(path.begin(), path.end(), t, [](const auto& p, double time) { return p.first < time; });
    // Outside the stored times there is no pair to mix. NaN makes EXPECT_NEAR fail, so a gap in
    // the path cannot pass as a match.
    if (after == path.begin() || after == path.end()) return Vec2{NAN, NAN};
    const auto before = after - 1;
    const float f = static_cast<float>((t - before->first) / (after->first - before->first));
    return before->second + (after->second - before->second) * f;
  };
  engine::RefPtr<VehicleGhostData> kept = VehicleGhostData::create();
  ASSERT_TRUE(kept->loadVehicleData("0_2-10"));
  EXPECT_EQ(kept->getVehicleNumber(), 1);
  const double lastPlayed = kept->getVehicleFinishTime();
  float lastX = ghost[0]->getPosition().x;
  int compared = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    driver.step(kFrame);
    const double playedTo = raceTimer(manager)->getRaceDuration();
    // Frames outside this window are skipped entirely, so lastX keeps the value of the last
    // compared frame.
    if (playedTo < 0.3 || playedTo > lastPlayed) continue;
    const Vec2 expected = pathAt(playedTo);
    const Vec2 shown = ghost[0]->getPosition();
    EXPECT_NEAR(shown.x, expected.x, 3.0f) << "at race time " << playedTo;
    EXPECT_NEAR(shown.y, expected.y, 3.0f) << "at race time " << playedTo;
    // Compared with the previous compared frame, with half a unit allowed for small backward
    // movement.
    EXPECT_GE(shown.x, lastX - 0.5f) << "it drives forward";
    lastX = shown.x;
    ++compared;
  }
  // Without this count the test would pass even if the loop had skipped each frame.
  EXPECT_GT(compared, 30) << "the ghost was followed for half a second and more";
  EXPECT_GT(lastX, path.front().second.x + 200.0f) << "and it went somewhere";
  // The 8 s loop must outlast the run for this to hold. The comparison is exact, so even a tiny
  // drift after the end of the run fails.
  const Vec2 atRest = ghost[0]->getPosition();
  driver.runFor(0.5, kFrame);
  EXPECT_EQ(ghost[0]->getPosition(), atRest) << "at the end of its run it stands still";
}

// The shipped game: the real configuration and pictures, with a fresh player.
class ShippedComputerRunTest : public kestro::test::GameTest {
protected:
  std::vector<std::string> moreSearchPaths() const override { return {KESTRO_ASSET_DIR}; }
  // Writes no test configuration, which leaves the one found through the asset folder above in
  // use.
  void writeConfiguration() override {}
};

// Sets up the opponent directly, without loading a world, for 3 locations of 7 levels, 21 runs in
// all. The limits of 8 s and 90 s catch a run that is cut short or far too long.
TEST_F(ShippedComputerRunTest, EveryRaceOfEveryLocationHasItsRunAndOtherWorldsNone) {
  for (int location = 0; location <= 2; ++location) {
    for (int level = 0; level <= 6; ++level) {
      const std::string world = TextUtility::stringWithFormat("%d_%d", location, level);
      SCOPED_TRACE(world);
      engine::RefPtr<ComputerVehicle> computer = ComputerVehicle::create();
      ASSERT_TRUE(computer->setup(world, 10, -1001));
      EXPECT_EQ(computer->getGhostData()->getVehicleNumber(), 1) << "recorded with the starting truck";
      EXPECT_GT(computer->getGhostData()->getVehicleFinishTime(), 8.0f);
      EXPECT_LT(computer->getGhostData()->getVehicleFinishTime(), 90.0f);
    }
  }
  // A cash-bonus level has no opponent, and neither has a world that is not shipped.
  for (const char* world : {"1_8", "3_0"}) {
    // Cleared for each world, so that the limit of one logged line below applies to that world
    // alone.
    logged.clear();
    engine::RefPtr<ComputerVehicle> computer = ComputerVehicle::create();
    EXPECT_FALSE(computer->setup(world, 10, -1001)) << world;
    EXPECT_EQ(computer->getVehicleSprites()->getVehicleSprite(), nullptr) << "no pictures for a missing run";
    EXPECT_LE(logged.size(), 1u) << world;
  }
}

// The player does not touch the gas, so the computer must move by itself. The waits add up to 2 +
// 5 + 13 = 20 s from the load, by which time its run has to be past the finish.
TEST_F(ShippedComputerRunTest, TheComputerAppearsAtTheGreenLightAndFinishesTheTrack) {
  startRace(manager, 0, 0);
  const std::vector<engine::Sprite*> computer = spritesShowing(manager, "vehicleBody9.png", -1002);
  ASSERT_EQ(computer.size(), 1u) << "the computer's body, drawn as truck 9 behind the ghost";
  EXPECT_FALSE(computer[0]->isVisible()) << "hidden during the countdown";
  driver.runFor(2.0, kFrame);
  EXPECT_TRUE(raceTimer(manager)->isRaceTimerRunning());
  EXPECT_TRUE(computer[0]->isVisible());
  const Vec2 atStart = computer[0]->getPosition();
  driver.runFor(5.0, kFrame);
  EXPECT_GT(computer[0]->getPosition().x, atStart.x + 1000.0f) << "it drives while the player waits";
  driver.runFor(13.0, kFrame);
  const float finish = static_cast<float>(manager->getKestroPhysics()->getVehicleFinishPoint().x);
  EXPECT_GT(computer[0]->getPosition().x, finish);
  const Vec2 atRest = computer[0]->getPosition();
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(computer[0]->getPosition(), atRest) << "a finished opponent stands still";
  // The player has not finished, yet the results already hold the computer's time. The expected
  // text comes from loading the same run separately.
  FinishLineStats* stats = manager->getKestroUserInput()->getKestroMenu()->getFinishLineStats();
  engine::RefPtr<VehicleGhostData> run = VehicleGhostData::create();
  ASSERT_TRUE(run->loadVehicleData("comp-0_0-10"));
  ASSERT_NE(stats, nullptr);
  ASSERT_NE(stats->getComputerTrackTime(), nullptr);
  EXPECT_EQ(stats->getComputerTrackTime()->getString(),
            TextUtility::stringWithFormat("%.2f", static_cast<double>(run->getVehicleFinishTime())))
      << "its run's own time";
}

// Opponents of a given recorded truck, on the shipped pictures.
TEST_F(ShippedComputerRunTest, OpponentsAreDrawnByTheirRecordedTruck) {
  // Writes a small run in the compressed form the loader reads: a header line, then 20 samples 0.1
  // s apart. Sample 5 reads "0.5 50 50 90 20 10 20 5 150 150": time, the x and y of body, front
  // wheel and rear wheel, then the rotations of body and wheels.
  const auto storeRun = [](const std::string& name, int truck) {
    // The leading 1.9 equals the time of the last sample, 0.1 * 19, and the eighth field is the
    // truck the run was recorded with.
    std::string text = TextUtility::stringWithFormat("1.9 0 0 0 0 0 0 %d 0 0\n", truck);
    for (int i = 0; i < 20; ++i)
      text += TextUtility::stringWithFormat("%.1f %d 50 %d 20 %d 20 %d %d %d\n", 0.1 * i, 10 * i, 10 * i + 40,
                                            10 * i - 40, i, 30 * i, 30 * i);
    ASSERT_TRUE(WritableFolder::writeDataToFile(KestroCrypto::compressString(text, 9), name));
  };
  // Recorded trucks 1 and 5 are drawn as 9, and 6 to 8 as 10; the pair 5 and 6 pins the border
  // between the two. Each pass overwrites the same stored run.
  const struct { int recorded, drawn; } computers[] = {{1, 9}, {5, 9}, {6, 10}, {7, 10}, {8, 10}};
  for (const auto& c : computers) {
    SCOPED_TRACE(c.recorded);
    storeRun("comp-9_9-10", c.recorded);
    engine::RefPtr<ComputerVehicle> computer = ComputerVehicle::create();
    placeVehicleSprites(*manager, *computer->getVehicleSprites());
    ASSERT_TRUE(computer->setup("9_9", 10, -1001));
    engine::Sprite* body = computer->getVehicleSprites()->getVehicleSprite();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(showsFrame(body, TextUtility::stringWithFormat("vehicleBody%d.png", c.drawn)));
    EXPECT_EQ(body->getColor(), engine::Color3B::white()) << "the computer is not darkened";
  }

  // The name has no "comp-" in front, which makes it the player's own run, the one
  // setupGhostVehicle reads. Truck 7 is then drawn as itself, where a computer run with truck 7
  // was drawn as 10.
  storeRun("9_9-10", 7);
  engine::RefPtr<ComputerVehicle> ghost = ComputerVehicle::create();
  placeVehicleSprites(*manager, *ghost->getVehicleSprites());
  ASSERT_TRUE(ghost->setupGhostVehicle("9_9", 10, -1000));
  VehicleTruckSprite* sprites = ghost->getVehicleSprites();
  ASSERT_NE(sprites->getVehicleSprite(), nullptr);
  EXPECT_TRUE(showsFrame(sprites->getVehicleSprite(), "vehicleBody7.png"));
  // The drawing orders follow from the -1000 passed to the setup: wheels at that value, the body
  // one below, the suspension two below. The suspension parts also have their own, lower
  // opacities.
  const struct {
    engine::Sprite* sprite;
    int opacity, z;
  } darkened[] = {{sprites->getVehicleSprite(), 155, -1001},
                  {sprites->getFrontWheelSprite(), 155, -1000},
                  {sprites->getRearWheelSprite(), 155, -1000},
                  {sprites->getFrontVerticalSuspension(), 55, -1002},
                  {sprites->getRearVerticalSuspension(), 105, -1002}};
  for (const auto& d : darkened) {
    ASSERT_NE(d.sprite, nullptr);
    EXPECT_EQ(d.sprite->getColor(), engine::Color3B::black());
    EXPECT_EQ(d.sprite->getOpacity(), d.opacity);
    EXPECT_EQ(d.sprite->getLocalZOrder(), d.z);
  }

  // Posed from the run: halfway between the samples at 0.5 s and 0.6 s.
  ghost->updateVehicleWithRaceTime(0.55);
  // Samples 5 and 6 are mixed half and half: body x from 50 and 60 gives 55, the front wheel 90
  // and 100 gives 95, the rear wheel 10 and 20 gives 15. Rotations mix the same way: 5 and 6 give
  // 5.5, 150 and 180 give 165. The tolerance covers float rounding.
  EXPECT_NEAR(sprites->getVehicleSprite()->getPosition().x, 55.0f, 1e-3);
  EXPECT_NEAR(sprites->getFrontWheelSprite()->getPosition().x, 95.0f, 1e-3);
  EXPECT_NEAR(sprites->getRearWheelSprite()->getPosition().x, 15.0f, 1e-3);
  EXPECT_NEAR(sprites->getVehicleSprite()->getRotation(), 5.5f, 1e-3);
  EXPECT_NEAR(sprites->getFrontWheelSprite()->getRotation(), 165.0f, 1e-3);
  // One call has to hide the parts together; the body and one suspension sprite are checked as
  // samples.
  ghost->setVisible(false);
  EXPECT_FALSE(sprites->getVehicleSprite()->isVisible());
  EXPECT_FALSE(sprites->getRearVerticalSuspension()->isVisible());
}

}  // namespace
