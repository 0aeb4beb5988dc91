#pragma once

// A benchmark program that links PhysicsStepClock.cpp times every cpSpaceStep call, including
// the game's own inside its frames: this is their total, in seconds.

namespace kestro::bench {

double& physicsStepSeconds();

}  // namespace kestro::bench
