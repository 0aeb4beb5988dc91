#pragma once

#include <cstdio>
#include <string>

namespace kestro::test {

// Runs the kestro executable (KESTRO_EXE) on SDL's offscreen driver and returns what it printed,
// with "[exit code not 0]" appended when it failed.
inline std::string runKestroCommand(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      "SDL_VIDEODRIVER=offscreen " + environment + " " + std::string(KESTRO_EXE) + " " + arguments + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pclose(pipe) != 0) output += "[exit code not 0]";
  }
  return output;
}

}  // namespace kestro::test
