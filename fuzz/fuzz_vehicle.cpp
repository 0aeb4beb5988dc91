// A truck's entry (in the content's property text) built on a flat floor and driven for a second.
#include <cstdint>
#include <string>
#include <vector>

#include "data/PropertyText.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "fuzz/FuzzSupport.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehicleRaceContext.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/NullGameManagerDelegate.h"

namespace {

// A slab from x -5000 to 20000, with its top at y 0 and its bottom at y -50.
engine::Dictionary* floorShape() {
  auto* shape = engine::Dictionary::create();
  auto* vectors = engine::Array::create();
  for (const char* v : {"-5000,-50", "20000,-50", "20000,0", "-5000,0"}) vectors->addObject(engine::String::create(v));
  shape->setObject(vectors, "vectors");
  shape->setObject(engine::String::create("2"), "segmentEndCoord");
  shape->setObject(engine::String::create("0"), "shapeDefaultOffsetY");
  shape->setObject(engine::String::create("0,0"), "spriteAnchorPoint");
  return shape;
}

}  // namespace

// Returns 0 whether or not the entry parses, so a problem shows only as a crash or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  std::string error;
  engine::Dictionary* entry = PropertyText::parse(kestro::fuzz::text(data, size), "fuzz", error);
  if (!entry) {
    // The early exit must also drain the pool, or objects autoreleased while parsing would pile up
    // over inputs.
    kestro::fuzz::endInput();
    return 0;
  }
  static engine::Texture2D* texture = [] {
    auto* made = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(64 * 64 * 4, 255), 64, 64);
    // Made on the first input that parses and kept for the whole process; the extra reference
    // carries it past each pool drain.
    made->retain();
    return made;
  }();
  auto& frames = engine::SpriteFrameCache::getInstance();
  // Checked for each input because endInput() forgets cached engine state, while the texture
  // stays.
  for (const char* name :
       {"vehicleBody1.png", "wheel1.png", "verticalSuspensionArm1.png", "verticalSuspensionArm3.png"})
    if (!frames.findSpriteFrame(name))
      frames.addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 40, 20)), name);

  auto* config = engine::Dictionary::create();
  auto* vehicles = engine::Dictionary::create();
  // The key "1" matches the vehicle number given to setupVehicle() below.
  vehicles->setObject(entry, "1");
  config->setObject(vehicles, "vehicles");
  auto* ground = engine::Dictionary::create();
  ground->setObject(floorShape(), "floor");
  config->setObject(ground, "groundObjects");
  {
    // Declared before the physics so that it is destroyed after it: the two point at each other,
    // and the physics must not outlive its delegate.
    NullGameManagerDelegate delegate;
    KestroPhysics physics;
    physics.setGameConfigData(config);
    physics.setGameManagerDelegate(&delegate);
    delegate.physics = &physics;
    physics.addGroundShapes("floor", cpv(1, 1), cpv(0, 0), 0, kCollisionTrack);
    physics.initCollisionDetection();
    engine::RefPtr<engine::Node> batch(engine::Node::create());
    engine::RefPtr<VehicleTruckPhysics> truck(VehicleTruckPhysics::createWithName("fuzz", &physics));
    truck->setRaceContext(&VehicleRaceContext::neutral());
    truck->setVehicleSpriteBatchNode(batch);
    truck->setRatings(1, 1, 1);
    truck->setupVehicle(1, cpv(0, 80), 10);
    truck->setGasOn(true);
    // Sixty steps of 1/60 make one second. The tilt flips every ten steps: 0 to 9 lean at 1, 10 to
    // 19 at -1, three full swings in all.
    for (int i = 0; i < 60; ++i) {
      truck->setTiltTruckValue(i % 20 < 10 ? 1.0f : -1.0f);
      // The truck is updated before the world steps, so each step runs with that frame's gas and
      // tilt already handed over.
      truck->updateVehicle(1.0f / 60);
      physics.physicsStep(1.0f / 60);
    }
    // Has to happen inside this block, while the physics world and the delegate still exist.
    truck->cleanUpVehiclePhysics();
    truck->detachFromGame();  // the pool frees the truck after the delegate and the world are gone
  }
  kestro::fuzz::endInput();
  return 0;
}
