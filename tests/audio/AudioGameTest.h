/*
 * Starts the whole game on a small generated configuration and records what it asks of the audio
 * engine instead of playing it. The recorder stays in the Director from before the base SetUp
 * until after the base TearDown. Tests change screens through loadWorld and read the recorded
 * calls back by kind with callsOf.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "data/PlistWriter.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "support/GameTest.h"

namespace kestro::test {

// The game on a tiny configuration, heard through the recording null audio engine.
class AudioGameTest : public GameTest {
protected:
  void SetUp() override {
    // The recorder goes in first, because the base SetUp already loads the menu and its music must
    // be in the record.
    engine::Director::getInstance().setAudioEngine(&audio);
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    // The Director was given the address of a fixture member, so it is cleared before that member
    // is destroyed.
    engine::Director::getInstance().setAudioEngine(nullptr);
  }
  void writeConfiguration() override {
    auto* config = engine::Dictionary::create();
    auto* ground = engine::Dictionary::create();
    ground->setObject(boxShape(400, 40, 0), "slab");
    config->setObject(ground, "groundObjects");
    config->setObject(engine::Dictionary::create(), "grp");
    config->setObject(engine::Dictionary::create(), "vehicles");
    auto* levels = engine::Dictionary::create();
    const std::string track =
        "shape name=slab sprite=road.png scale=1,1 anchor=0,0 angle=0\nvsp\nshape angle=0\n"
        "vehicleFinishPoint\nshape angle=0\n";
    for (const char* world : {"menu", "garage", "selectLocation", "0_1", "0_8"})
      levels->setObject(engine::String::create(track), world);
    config->setObject(levels, "level");
    resources().write("kestroUnencrypted.plist", PlistWriter::createPlistString(config));
  }

  // "menu", "garage", "selectLocation", "0_1" (a race) or "0_8" (a cash-bonus race).
  void loadWorld(const std::string& name) {
    // A name such as 0_8 also sets terrain 0 and level 8; other names leave both numbers as they
    // were.
    if (name.size() == 3 && name[1] == '_') {
      manager->setTerrainNumber(name[0] - '0');
      manager->setLevelNumber(name[2] - '0');
    }
    manager->loadNewWorld(name);
  }

  std::vector<std::string> callsOf(engine::AudioCall::Op op) const {
    std::vector<std::string> out;
    for (const auto& call : audio.getCalls())
      if (call.op == op) out.push_back(call.toString());
    return out;
  }

  engine::NullAudioEngine audio;
};

}  // namespace kestro::test
