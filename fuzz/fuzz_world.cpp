// A level script with its groups and ground shapes: built as the game builds it and stepped for a
// frame, or checked by the track lint (every other input, to keep the runs quick).
#include <cstdint>
#include <string>

#include "engine/scene/SpriteFrameCache.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WorldConfig.h"
#include "tools/kestro-track/BuiltWorld.h"
#include "tools/kestro-track/TrackInspector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string text = kestro::fuzz::text(data, size);
  engine::Dictionary* config = kestro::fuzz::configFromText(text);
  kestro::fuzz::addFramesNamedIn(text);
  if (size % 2 == 1) {
    TrackInspector(config).lint("fuzz");
  } else {
    BuiltWorld world(config, "fuzz", {}, {});
    world.physics.initCollisionDetection();
    world.physics.physicsStep(1.0f / 60);
  }
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  kestro::fuzz::endInput();
  return 0;
}
