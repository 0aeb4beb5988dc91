#pragma once

#include "app/KestroOptions.h"

namespace engine {
class Application;
}

// Sets up files from the options, launches the application on the chosen backend (window,
// offscreen screenshot or headless) and runs it. Returns the process exit code.
int runKestro(engine::Application& app, const KestroOptions& options);
// The game (or, with --demo or without a game configuration, the engine demo); --headless runs
// the simulator.
int runKestro(const KestroOptions& options);
