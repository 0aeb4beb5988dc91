// Building a race world from its level script, and stepping its physics.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "physics/KestroPhysics.h"
#include "world/KestroGround.h"
#include "world/KestroWorldBuilder.h"
#include "world/NullGameManagerDelegate.h"

namespace {

using engine::Dictionary;
using engine::String;

// Every value goes in as an engine String, the number included, which is the form
// KestroDictionaryMaker gives the values of a parsed property list.
void addShape(Dictionary* ground, const std::string& name, std::initializer_list<const char*> vectors, int end) {
  auto* shape = Dictionary::create();
  auto* list = engine::Array::create();
  for (const char* v : vectors) list->addObject(String::create(v));
  shape->setObject(list, "vectors");
  shape->setObject(String::create(std::to_string(end)), "segmentEndCoord");
  shape->setObject(String::create("0"), "shapeDefaultOffsetY");
  shape->setObject(String::create("0,0"), "spriteAnchorPoint");
  ground->setObject(shape, name);
}

// About a long track: 160 pieces through groups, 24 hinged boxes with sensors, minimap on.
Dictionary* makeTrackConfiguration() {
  auto* config = Dictionary::create();
  auto* ground = Dictionary::create();
  addShape(ground, "flat", {"0,0", "400,0", "400,40", "0,40"}, 2);
  addShape(ground, "hill", {"0,0", "100,30", "200,60", "300,60", "400,30", "500,0", "500,-40", "0,-40"}, 5);
  config->setObject(ground, "groundObjects");
  auto* groups = Dictionary::create();
  groups->setObject(
      String::create("stretch H\nshape name=flat sprite=road.png scale=1,1 anchor=0,0 angle=0\n"
                     "shape name=hill sprite=hill.png scale=1,H anchor=0,0 angle=0\nshape angle=-5\nshape angle=5\n"),
      "stretch");
  config->setObject(groups, "grp");
  std::string script = "startGPS\nvsp\n";
  // Forty passes over a group of four shape lines give the 160 pieces, with H running 1, 2, 3, 1
  // and so on.
  for (int i = 0; i < 40; ++i) {
    script += "group name=stretch H=" + std::to_string(1 + i % 3) + "\n";
    // Holds for i = 0, 5, up to 35, so eight separate shape lines are added, with n = 1, 6, up to
    // 36.
    if (i % 5 == 0)
      script += "shape name=flat sprite=road.png scale=1,1 anchor=0,0 angle=0 n=" + std::to_string(i + 1) +
                "~r=0.5~p=0.5,1~actionAngle=30~b=2\n";
  }
  script += "vehicleFinishPoint\nstopGPS\n";
  auto* levels = Dictionary::create();
  // World::build passes this same key to parseWorldScript, so the two must change together.
  levels->setObject(String::create(script), "0_3");
  config->setObject(levels, "level");
  return config;
}

// The members point at one another, as delegate.physics does, so a World has to stay where it was
// constructed. Members are destroyed in reverse order: the ground goes before the physics it was
// given, and the delegate goes last.
struct World {
  explicit World(Dictionary* config) : pictures(engine::Node::create()) {
    physics.setGameConfigData(config);
    physics.setGameManagerDelegate(&delegate);
    delegate.physics = &physics;
    ground.setPhysics(&physics);
    ground.setBatchNode(pictures);
  }
  // Can be called again on the same World: the sprites and the physics of the previous build are
  // cleared before the script is parsed, so the builds do not pile up. The builder lasts for one
  // call only.
  void build(Dictionary* config) {
    ground.removeAllGroundSpritesFromLayer();
    physics.reset();
    KestroWorldBuilder builder;
    builder.delegate = &delegate;
    builder.setGameConfigData(config);
    builder.setKestroGround(&ground);
    builder.parseWorldScript("0_3");
  }
  NullGameManagerDelegate delegate;
  KestroPhysics physics;
  KestroGround ground;
  engine::RefPtr<engine::Node> pictures;
};

void BM_WorldLoad(benchmark::State& state) {
  engine::setLogLevel(engine::LogLevel::Error);
  // The RefPtr holds its own reference, so the configuration outlives the pool clearing in the
  // loop below.
  engine::RefPtr<Dictionary> config(makeTrackConfiguration());
  World world(config);
  for (auto _ : state) {
    world.build(config);
    // Clearing inside the timed loop counts the release of temporary objects as part of a load,
    // and keeps them from gathering over the iterations.
    engine::AutoreleasePool::getInstance().clear();
  }
  // Read after the loop, so it describes the last build alone.
  state.counters["segments"] = static_cast<double>(world.physics.getGroundSegments().size());
}
BENCHMARK(BM_WorldLoad)->Unit(benchmark::kMillisecond);

// The floor under every frame: twelve space steps of the built world, nothing moving but gravity.
void BM_EmptyWorldPhysicsFrame(benchmark::State& state) {
  engine::setLogLevel(engine::LogLevel::Error);
  engine::RefPtr<Dictionary> config(makeTrackConfiguration());
  World world(config);
  // Built before the loop, so that only stepping is timed. The world is not rebuilt between
  // iterations: each one goes on from the state the last one left.
  world.build(config);
  for (auto _ : state) world.physics.physicsStep(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyWorldPhysicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
