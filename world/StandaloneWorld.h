#pragma once

#include <functional>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "world/KestroWorldBuilder.h"
#include "world/NullGameManagerDelegate.h"

class KestroBackgroundParallax;
class KestroGround;
class KestroPhysics;

// Building a world without the game around it (tools, tests, fuzzing), joined up the way the game's
// loading joins it, so that these runs lay the same world the game would.
namespace standalone_world {

// Joins the physics world and the ground to the configuration, the stand-in game manager and the
// node their pictures (ground, sensor markers) go to.
void connect(KestroPhysics& physics, KestroGround& ground, NullGameManagerDelegate& delegate,
             engine::Dictionary* config, engine::Node* pictures);

// What a run of the script reports to, and where its scenery goes; all optional.
struct ScriptRun {
  KestroBackgroundParallax* background = nullptr;
  KestroWorldBuilder::LineObserver observer;
  std::function<void(const ScriptProblem&)> problems;
};

// Runs the named world's script through a fresh builder onto a connected ground; returns the cash
// bonus candidate the builder chose.
int build(KestroGround& ground, NullGameManagerDelegate& delegate, engine::Dictionary* config, const std::string& world,
          ScriptRun run = {});

}  // namespace standalone_world
