#pragma once

#include <string>
#include <vector>

// kestro-track render WORLD --out FILE.png [--width PX] [--ghost FILE]... [--assets DIR]...
// `args` are those after "render"; `defaultAssets` is searched when no --assets is given (may be
// empty). Returns the exit code.
int runRenderCommand(const std::vector<std::string>& args, const std::string& defaultAssets);
