/*
 * Builds small worlds in memory for tests that need ground, physics and sprites. SetUp makes the
 * sprite frames and an empty configuration and connects the parts; the define methods then write
 * shapes, groups and scripts into that configuration, and build runs one script over it. Whatever
 * a script refers to has to be defined before build is called. Tests read the outcome from the
 * returned problems, the batch node and the shared members.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "hud/MinimapTrack.h"
#include "physics/KestroPhysics.h"
#include "support/EngineTest.h"
#include "support/FakeGameManagerDelegate.h"
#include "world/KestroGround.h"
#include "world/KestroWorldBuilder.h"
#include "world/StandaloneWorld.h"

namespace kestro::test {

// A ground shape as the configuration keeps it: corners as "x,y" texts, and segmentEndCoord as an
// index into them that counts from 0. With the slab's corners, 2 picks "200,50".
struct ShapeDef {
  std::vector<std::string> vectors;
  int segmentEndCoord = 0;
  float offsetY = 0;
  std::string spriteAnchorPoint = "0,0";
};

// A running scene with a ground batch node on one texture, the frames the world asks for, a
// physics world, a ground and a fake game manager, and a configuration made in the test.
class WorldTest : public EngineTest {
protected:
  // Frame name -> size in points on the shared texture.
  static const std::map<std::string, engine::Size>& frameSizes() {
    static const std::map<std::string, engine::Size> sizes = {
        {"ground.png", {200, 50}},     {"box.png", {100, 40}},     {"blueBall.png", {40, 40}},
        {"treasure.png", {40, 40}},    {"turbo.png", {40, 40}},    {"manHoleCover.png", {20, 20}},
        {"startLight.png", {60, 120}}, {"redLight.png", {10, 10}}, {"greenLight.png", {10, 10}},
        {"flag.png", {50, 80}},
    };
    return sizes;
  }

  void SetUp() override {
    EngineTest::SetUp();
    auto* texture = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(512 * 512 * 4, 255), 512, 512);
    float x = 0;
    // The map runs in order of name, not in the order written above, and each frame starts where
    // the last one ended: blueBall.png at x 0, box.png at 40, flag.png at 140.
    for (const auto& [name, size] : frameSizes()) {
      engine::SpriteFrameCache::getInstance().addSpriteFrame(
          engine::SpriteFrame::createWithTexture(texture, engine::Rect(x, 0, size.width, size.height)), name);
      x += size.width;
    }
    batch = engine::SpriteBatchNode::createWithTexture(texture, 100);
    scene->addChild(batch);
    config = engine::Dictionary::create();
    // The define methods look these sections up and write straight into them, so they must exist
    // before the first definition.
    for (const char* section : {"groundObjects", "grp", "level"})
      config->setObject(engine::Dictionary::create(), section);
    physics.setMapPointSink(&minimap);
    // Comes last because batch and config are null until the lines above have filled them.
    standalone_world::connect(physics, ground, delegate, config, batch);
  }

  // Runs in the reverse order of SetUp: the ground's sprites go while the scene is still up, and
  // the frames leave the cache, which is reached through a global instance and would otherwise
  // carry them into the next test.
  void TearDown() override {
    ground.removeAllGroundSpritesFromLayer();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    EngineTest::TearDown();
  }

  void defineShape(const std::string& name, const ShapeDef& def) {
    auto* entry = engine::Dictionary::create();
    auto* vectors = engine::Array::create();
    for (const auto& v : def.vectors) vectors->addObject(engine::String::create(v));
    entry->setObject(vectors, "vectors");
    // Numbers are stored as text: an index of 2 becomes "2" and an offset of 0 becomes "0.000000".
    entry->setObject(engine::String::create(std::to_string(def.segmentEndCoord)), "segmentEndCoord");
    entry->setObject(engine::String::create(std::to_string(def.offsetY)), "shapeDefaultOffsetY");
    entry->setObject(engine::String::create(def.spriteAnchorPoint), "spriteAnchorPoint");
    config->objectForKeyAs<engine::Dictionary>("groundObjects")->setObject(entry, name);
  }
  void defineGroup(const std::string& name, const std::string& text) {
    config->objectForKeyAs<engine::Dictionary>("grp")->setObject(engine::String::create(text), name);
  }
  void defineWorld(const std::string& name, const std::string& script) {
    config->objectForKeyAs<engine::Dictionary>("level")->setObject(engine::String::create(script), name);
  }
  // A 200 x 50 slab whose end is its upper right corner.
  void defineSlab(const std::string& name = "slab") {
    defineShape(name, {{"0,0", "200,0", "200,50", "0,50"}, 2, 0, "0,0"});
  }

  // Runs a script through a fresh builder; returns the problems it reported.
  std::vector<ScriptProblem> build(const std::string& script, const std::string& world = "test") {
    // The script is stored first because the builder is given only the configuration and the
    // world's name. Each call passes the same ground, delegate and configuration, so a second
    // build in one test does not start from new objects.
    defineWorld(world, script);
    std::vector<ScriptProblem> problems;
    lastChosenCashBonus = standalone_world::build(
        ground, delegate, config, world, {background, {}, [&](const ScriptProblem& p) { problems.push_back(p); }});
    return problems;
  }

  // Counts by node name, so it finds only sprites that carry their frame's name.
  std::size_t batchChildren(const std::string& frame) const {
    std::size_t n = 0;
    for (const auto& child : batch->getChildren())
      if (child->getName() == frame) ++n;
    return n;
  }

  FakeGameManagerDelegate delegate;
  MinimapTrack minimap;  // before physics, which reports into it
  KestroPhysics physics;
  KestroGround ground;
  engine::RefPtr<engine::SpriteBatchNode> batch;
  engine::RefPtr<engine::Dictionary> config;
  // Null unless a test sets it, so build normally runs without a parallax background.
  class KestroBackgroundParallax* background = nullptr;
  int lastChosenCashBonus = 0;
};

}  // namespace kestro::test
