#include "tools/kestro-track/BuiltWorld.h"

BuiltWorld::BuiltWorld(engine::Dictionary* configuration, const std::string& worldName)
    : config(configuration), world(worldName) {
  pictures = engine::Node::create();
  background = KestroBackgroundParallax::create();
  physics.setGameConfigData(configuration);
  physics.setGameManagerDelegate(&delegate);
  physics.setGroundBatchNode(pictures);
  delegate.physics = &physics;
  delegate.gameMode = worldName == "menu" ? GameModeMainMenu : GameModeRace;
  ground.setPhysics(&physics);
  ground.setBatchNode(pictures);
  ground.setDelegate(&delegate);
}

BuiltWorld::BuiltWorld(engine::Dictionary* configuration, const std::string& worldName,
                       KestroWorldBuilder::LineObserver observer, std::function<void(const ScriptProblem&)> problems)
    : BuiltWorld(configuration, worldName) {
  build(std::move(observer), std::move(problems));
}

void BuiltWorld::build(KestroWorldBuilder::LineObserver observer, std::function<void(const ScriptProblem&)> problems) {
  KestroWorldBuilder builder;
  builder.delegate = &delegate;
  builder.setGameConfigData(config);
  builder.setKestroGround(&ground);
  builder.setKestroBackground(background);
  builder.setLineObserver(std::move(observer));
  builder.setProblemHandler(std::move(problems));
  builder.parseWorldScript(world);
}

BuiltWorld::~BuiltWorld() { ground.removeAllGroundSpritesFromLayer(); }
