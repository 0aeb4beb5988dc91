#pragma once

#include <string>

#include "app/KestroOptions.h"

class KestroGameManager;

// Chooses the truck and loads the world the options name (location and level from "L_N"). False,
// with a log line and `problem` set, when the configuration has no such world or the truck cannot
// be built: the game stays where it was.
bool loadRequestedWorld(KestroGameManager& manager, const KestroOptions& options, std::string* problem = nullptr);

// The game without a window: loads a world, drives it with an input script or the autopilot at a
// fixed frame time, optionally writes a per-frame trace, and prints a JSON summary as the last line
// of standard output. Returns the process exit code.
int runSimulator(const KestroOptions& options);
