#pragma once

#include <string>

class VehicleGhostData;

// A ghost file named by a path (a command line's, not a name in the data folder) loaded for
// playback. False with the one line that says why, the file's path first.
bool loadGhostFileAtPath(VehicleGhostData& ghost, const std::string& path, std::string& problem);

// The world a ghost file belongs to, from its name: "comp-0_3-10" and "0_3-10" give "0_3"; empty
// when the name is neither form.
std::string worldOfGhostFileName(const std::string& path);
