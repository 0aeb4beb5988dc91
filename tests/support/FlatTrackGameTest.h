#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "support/GameTest.h"

namespace kestro::test {

// The whole game on short flat fixture worlds (by default "menu", "garage" and the race "0_2") with
// the fixture truck, the built pictures and a fresh player. Needs KESTRO_ASSET_DIR and
// KESTRO_VEHICLE_FIXTURE.
class FlatTrackGameTest : public GameTest {
protected:
  std::vector<std::string> moreSearchPaths() const override { return {KESTRO_ASSET_DIR}; }

  // The start every world shares: a slab, the truck's start point and the start lights.
  static std::string trackStart() {
    return "shape name=slab sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\nmove by=-700,0\nvsp\n"
           "startLightAssembly at=-200,0\nmove by=700,0\n";
  }
  // World name and script of every world; by default the menu, the garage and the race "0_2".
  virtual std::vector<std::pair<std::string, std::string>> worlds() const {
    std::string race = trackStart() + "vehicleFinishPoint flag=YES\ncameraFinishDestination at=" +
                       std::to_string(cameraFinishOffsetX) + ",0\n";
    for (int i = 0; i < slabsAfterFinish; ++i) race += "shape angle=0\n";
    return {{"menu", trackStart() + "shape angle=0\nshape angle=0\n"}, {"garage", trackStart()}, {"0_2", race}};
  }

  void writeConfiguration() override {
    std::string xml;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(KESTRO_VEHICLE_FIXTURE, xml));
    auto* config = engine::Dictionary::create();
    config->setObject(
        engine::PlistReader::dictionaryWithContentsOfData(xml, "vehicles.plist")->objectForKey("vehicles"), "vehicles");
    auto* ground = engine::Dictionary::create();
    ground->setObject(boxShape(1000, 40, -40), "slab");
    config->setObject(ground, "groundObjects");
    config->setObject(engine::Dictionary::create(), "grp");
    auto* levels = engine::Dictionary::create();
    for (const auto& [name, script] : worlds()) levels->setObject(engine::String::create(script), name);
    config->setObject(levels, "level");
    editConfiguration(*config);
    resources().write("kestro.aaa", KestroCrypto::encryptString(PlistWriter::createPlistString(config)));
  }

  // A last change to the configuration before it is written.
  virtual void editConfiguration(engine::Dictionary& config) {}

  // Where the camera pans to after the finish, and how much road lies beyond it.
  float cameraFinishOffsetX = 600;
  int slabsAfterFinish = 2;
};

}  // namespace kestro::test
