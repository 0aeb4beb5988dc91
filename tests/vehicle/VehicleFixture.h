#pragma once

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "support/WorldFixture.h"
#include "vehicle/VehicleRaceContext.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace kestro::test {

// Records what the truck reports for the race bars.
struct RecordingBars : VehicleTruckPhysicsDelegate {
  std::vector<std::string> calls;
  void updateSpeedPercentDisplay(float p) override { calls.push_back("speed " + std::to_string(p)); }
  void updatePowerPercentDisplay(float p) override { calls.push_back("power " + std::to_string(p)); }
  void updateHealthPercentDisplay(float p) override { calls.push_back("health " + std::to_string(p)); }
};

// The game manager as the truck sees it: a settable race state and a real truck table.
struct TruckGameManager : FakeGameManagerDelegate {
  bool raceComplete = false;
  int selectedTruck = 1;
  std::string worldName = "0_3";
  engine::RefPtr<VehicleStats> stats = VehicleStats::create();
  std::vector<std::string> oneShotEffects;
  bool getIsRaceComplete() override { return raceComplete; }
  int getSelectedTruckNumber() override { return selectedTruck; }
  std::string getCurrentWorldName() override { return worldName; }
  engine::Array* getVehicleDetails() override { return stats->getVehicleDetails(); }
  unsigned playEffect(const std::string& file, float, float, float) override {
    oneShotEffects.push_back(file);
    return 1;
  }
  using FakeGameManagerDelegate::playEffect;
};

// A world with the fixture trucks, their pictures in a vehicle batch node and a long flat floor
// (top at y 0) when asked for.
class VehicleTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    physics.setGameManagerDelegate(&manager);
    manager.physics = &physics;
    std::string xml;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(KESTRO_TEST_DATA_DIR "/vehicles.plist", xml));
    engine::Dictionary* fixture = engine::PlistReader::dictionaryWithContentsOfData(xml, "vehicles.plist");
    ASSERT_NE(fixture, nullptr);
    config->setObject(fixture->objectForKey("vehicles"), "vehicles");

    auto* texture = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(256 * 64 * 4, 255), 256, 64);
    const struct {
      const char* name;
      float width, height;
    } frames[] = {{"vehicleBody1.png", 120, 60},
                  {"vehicleBody14.png", 120, 60},
                  {"wheel1.png", 40, 40},
                  {"wheel14.png", 50, 50},
                  {"verticalSuspensionArm3.png", 40, 8}};
    float x = 0;
    for (const auto& f : frames) {
      engine::SpriteFrameCache::getInstance().addSpriteFrame(
          engine::SpriteFrame::createWithTexture(texture, engine::Rect(x, 0, f.width, f.height)), f.name);
      x += f.width;
    }
    vehicleBatch = engine::SpriteBatchNode::createWithTexture(texture, 20);
    scene->addChild(vehicleBatch);
  }

  engine::Dictionary* entry(int n = 1) {
    return config->objectForKeyAs<engine::Dictionary>("vehicles")
        ->objectForKeyAs<engine::Dictionary>(std::to_string(n));
  }

  void addFloor() {
    defineShape("floor", {{"-5000,-50", "20000,-50", "20000,0", "-5000,0"}, 2});
    physics.addGroundShapes("floor", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
    physics.initCollisionDetection();
  }

  // A truck with full ratings (unless the table is asked for), in the scene so its timers run.
  VehicleTruckPhysics* makeTruck(cpVect start = cpv(0, 80), int number = 1, bool ratingsFromTable = false) {
    truck = VehicleTruckPhysics::createWithName("mainTruck", &physics);
    truck->setRaceContext(&VehicleRaceContext::neutral());
    truck->setDelegate(&bars);
    truck->setVehicleSpriteBatchNode(vehicleBatch);
    if (!ratingsFromTable) truck->setRatings(1, 1, 1);
    truck->setupVehicle(number, start, 10);
    scene->addChild(truck);
    return truck.get();
  }

  // Gone for good: out of the scene and out of the autorelease pool.
  void dropTruck() {
    if (truck) truck->removeFromParentAndCleanup(true);
    truck.reset();
    engine::AutoreleasePool::getInstance().clear();
  }

  // One frame as the game runs it: the control law, then the physics step.
  void frame(float dt = 1.0f / 60) {
    truck->updateVehicle(dt);
    physics.physicsStep(dt);
  }

  TruckGameManager manager;
  RecordingBars bars;
  engine::RefPtr<engine::SpriteBatchNode> vehicleBatch;
  engine::RefPtr<VehicleTruckPhysics> truck;
};

}  // namespace kestro::test
