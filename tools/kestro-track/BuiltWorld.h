#pragma once

#include <functional>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "hud/MinimapTrack.h"
#include "physics/KestroPhysics.h"
#include "scenery/KestroBackgroundParallax.h"
#include "world/KestroGround.h"
#include "world/KestroWorldBuilder.h"
#include "world/NullGameManagerDelegate.h"

// Remembers what a built world asked of the game.
class RecordingDelegate : public NullGameManagerDelegate {
public:
  engine::Vec2 cameraFinish;
  bool cameraFinishSet = false;
  void setCameraFinishDestination(engine::Vec2 point) override {
    cameraFinish = point;
    cameraFinishSet = true;
  }
};

// A world built headless, kept alive while it is looked at.
struct BuiltWorld {
  // Ready to build: an observer that wants to look at the physics while lines run is made after this.
  BuiltWorld(engine::Dictionary* config, const std::string& world);
  BuiltWorld(engine::Dictionary* config, const std::string& world, KestroWorldBuilder::LineObserver observer,
             std::function<void(const ScriptProblem&)> problems);
  // Runs the world's script; once.
  void build(KestroWorldBuilder::LineObserver observer, std::function<void(const ScriptProblem&)> problems);
  ~BuiltWorld();
  BuiltWorld(const BuiltWorld&) = delete;
  BuiltWorld& operator=(const BuiltWorld&) = delete;

  engine::Dictionary* config;
  std::string world;
  RecordingDelegate delegate;
  MinimapTrack minimap;  // before physics, which reports into it
  KestroPhysics physics;
  KestroGround ground;
  engine::RefPtr<engine::Node> pictures;
  engine::RefPtr<KestroBackgroundParallax> background;
};
