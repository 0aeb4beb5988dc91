// A level script with its groups and ground shapes: built as the game builds it and stepped for a
// frame, or checked by the track lint (every other input, to keep the runs quick).
#include <cstdint>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WorldConfig.h"
#include "physics/KestroPhysics.h"
#include "scenery/KestroBackgroundParallax.h"
#include "tools/kestro-track/TrackInspector.h"
#include "world/KestroGround.h"
#include "world/KestroWorldBuilder.h"
#include "world/NullGameManagerDelegate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string text = kestro::fuzz::text(data, size);
  engine::Dictionary* config = kestro::fuzz::configFromText(text);
  kestro::fuzz::addFramesNamedIn(text);
  if (size % 2 == 1) {
    TrackInspector(config).lint("fuzz");
  } else {
    NullGameManagerDelegate delegate;
    KestroPhysics physics;
    KestroGround ground;
    engine::RefPtr<engine::Node> pictures(engine::Node::create());
    engine::RefPtr<KestroBackgroundParallax> background(KestroBackgroundParallax::create());
    physics.setGameConfigData(config);
    physics.setGameManagerDelegate(&delegate);
    physics.setGroundBatchNode(pictures);
    delegate.physics = &physics;
    ground.setPhysics(&physics);
    ground.setBatchNode(pictures);
    ground.setDelegate(&delegate);
    {
      KestroWorldBuilder builder;
      builder.delegate = &delegate;
      builder.setGameConfigData(config);
      builder.setKestroGround(&ground);
      builder.setKestroBackground(background);
      builder.parseWorldScript("fuzz");
    }
    physics.initCollisionDetection();
    physics.physicsStep(1.0f / 60);
    ground.removeAllGroundSpritesFromLayer();
  }
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  kestro::fuzz::endInput();
  return 0;
}
