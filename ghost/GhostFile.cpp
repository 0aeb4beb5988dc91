/*
 * Loads a ghost from any path and turns each way it can fail into one line for the caller, then
 * reads the world out of a ghost's file name. The file is checked and read here, but its contents
 * are judged by VehicleGhostData, whose log line is caught and reworded.
 */
#include "ghost/GhostFile.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "ghost/VehicleGhostData.h"

bool loadGhostFileAtPath(VehicleGhostData& ghost, const std::string& path, std::string& problem) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    problem = path + ": there is no such file";
    return false;
  }
  std::string bytes;
  if (!engine::FileUtils::readWholeFile(path, bytes)) {
    problem = path + ": cannot be read";
    return false;
  }
  if (bytes.empty()) {
    problem = path + ": the file is empty";
    return false;
  }
  // The loader says what is wrong in its log line; that line becomes the answer.
  std::string said;
  // Only the first warning or error is kept, and nothing reaches the usual handler until it is put
  // back after the load.
  engine::LogHandler previous = engine::setLogHandler([&said](engine::LogLevel level, const std::string& message) {
    if (level >= engine::LogLevel::Warning && said.empty()) said = message;
  });
  const bool loaded = ghost.loadVehicleDataFromBytes(bytes, path);
  engine::setLogHandler(std::move(previous));
  if (loaded) return true;
  const std::string prefix = "ghost file " + path;
  if (said.rfind(prefix, 0) == 0) said = said.substr(prefix.size());
  if (!said.empty() && said[0] == ':') said = said.substr(1);
  while (!said.empty() && said[0] == ' ') said = said.substr(1);
  const std::string tail = "; no ghost";
  if (said.size() >= tail.size() && said.compare(said.size() - tail.size(), tail.size(), tail) == 0)
    said.resize(said.size() - tail.size());
  problem = path + ": not a ghost file (" + (said.empty() ? "nothing to play" : said) + ")";
  return false;
}

std::string worldOfGhostFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.rfind("comp-", 0) == 0) name = name.substr(5);
  // The last dash ends the world: "0_3-10" gives "0_3", while "comp-0_3" has no dash left and
  // gives an empty answer.
  const auto dash = name.rfind('-');
  if (dash == std::string::npos || dash == 0) return {};
  const std::string world = name.substr(0, dash);
  const auto underscore = world.find('_');
  if (underscore == std::string::npos || underscore == 0 || underscore + 1 == world.size() ||
      world.find_first_not_of("0123456789_") != std::string::npos)
    return {};
  return world;
}
