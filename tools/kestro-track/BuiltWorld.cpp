/*
 * Wires physics, ground, delegate and scene nodes into a world that runs without the game, then
 * lets build run the world's script through them. The four-argument constructor does both steps at
 * once.
 */
#include "tools/kestro-track/BuiltWorld.h"

#include "world/StandaloneWorld.h"

BuiltWorld::BuiltWorld(engine::Dictionary* configuration, const std::string& worldName)
    : config(configuration), world(worldName) {
  pictures = engine::Node::create();
  background = KestroBackgroundParallax::create();
  // Physics keeps the address of this object's own minimap, which therefore has to outlive it.
  physics.setMapPointSink(&minimap);
  standalone_world::connect(physics, ground, delegate, configuration, pictures);
  delegate.gameMode = worldName == "menu" ? GameModeMainMenu : GameModeRace;
}

BuiltWorld::BuiltWorld(engine::Dictionary* configuration, const std::string& worldName,
                       KestroWorldBuilder::LineObserver observer, std::function<void(const ScriptProblem&)> problems)
    : BuiltWorld(configuration, worldName) {
  build(std::move(observer), std::move(problems));
}

void BuiltWorld::build(KestroWorldBuilder::LineObserver observer, std::function<void(const ScriptProblem&)> problems) {
  standalone_world::build(ground, delegate, config, world, {background, std::move(observer), std::move(problems)});
}

// Runs while pictures and physics still exist, since members are destroyed only after this body.
BuiltWorld::~BuiltWorld() { ground.removeAllGroundSpritesFromLayer(); }
