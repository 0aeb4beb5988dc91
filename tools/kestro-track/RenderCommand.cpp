/*
 * Turns the arguments of the render command into one PNG picture of a world, and returns 0 on
 * success, 1 when loading, drawing or writing fails and 2 for bad arguments. The asset folders are
 * set up before the configuration is looked up, because that search runs along them. The world's
 * configuration then goes to a TrackRenderer, which also receives the ghost runs before it draws.
 * The picture comes back as RGBA bytes in memory, and only a successful drawing reaches the output
 * file.
 */
#include "tools/kestro-track/RenderCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/GameConfigDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Image.h"
#include "ghost/GhostFile.h"
#include "ghost/VehicleGhostData.h"
#include "tools/kestro-track/TrackRenderer.h"
#include "tools/kestro-track/TrackToolFiles.h"

namespace {

constexpr int kDefaultWidth = 2400;
constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 20000;

// Hands back the exit code as well as printing, so the argument loop can leave with a single
// return.
int usage(const char* problem) {
  std::fprintf(stderr,
               "kestro-track render: %s\n"
               "usage: kestro-track render WORLD --out FILE.png [--width PX] [--ghost FILE]... [--assets DIR]...\n",
               problem);
  return 2;
}

// The body's path of a ghost file, for drawing.
bool readGhost(const std::string& path, TrackPictureGhost& ghost, std::string& problem) {
  VehicleGhostData data;
  if (!loadGhostFileAtPath(data, path, problem)) return false;
  // Record 0 is left out and the record at the frame count is included: with a frame count of 3
  // and ten records, indices 1, 2 and 3 are copied. The size test ends the loop early when the
  // count reaches past the records.
  const auto& records = data.getRecords();
  // The played part of the run: from the first sample to the pose a finished opponent rests at.
  for (int i = 1; i <= data.getFrameCount() && i < static_cast<int>(records.size()); ++i) {
    ghost.path.push_back(cpv(records[i].bodyPosition.x, records[i].bodyPosition.y));
    ghost.times.push_back(records[i].time);
  }
  // Only the file name decides this, not its folder: runs/comp-a counts as a computer run,
  // comp-runs/a as a player's.
  ghost.computer = std::filesystem::path(path).filename().string().rfind("comp-", 0) == 0;
  ghost.label = ghost.computer ? "computer" : "player";
  return true;
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args, const std::string& defaultAssets) {
  std::string world, out;
  int width = kDefaultWidth;
  std::vector<std::string> assets, ghostFiles;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--out" && hasValue) {
      out = args[++i];
    } else if (arg == "--width" && hasValue) {
      char* end = nullptr;
      const long value = std::strtol(args[++i].c_str(), &end, 10);
      // The whole text has to be a number: "300px" stops at the p and is refused. An empty value
      // passes the end test but reads as 0, which the minimum refuses.
      if (*end != '\0' || value < kMinWidth || value > kMaxWidth)
        return usage(("--width wants pixels from " + std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) +
                      ", not '" + args[i] + "'")
                         .c_str());
      width = static_cast<int>(value);
    } else if (arg == "--ghost" && hasValue) {
      ghostFiles.push_back(args[++i]);
    } else if (arg == "--assets" && hasValue) {
      assets.push_back(args[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      // An option that takes a value lands here too when it is the last argument, since the
      // branches above ask for hasValue.
      return usage(("unknown option or missing value: " + arg).c_str());
    } else if (world.empty()) {
      world = arg;
    } else {
      return usage("one world at a time");
    }
  }
  if (world.empty() || out.empty()) return usage("needs a world and --out FILE.png");
  const bool anySheet = setUpTrackToolFiles(assets, defaultAssets);
  // Declared ahead of the configuration and the renderer, so it is destroyed after them on every
  // return below.
  const AutoreleaseDrain drain;
  GameConfigDataManager configuration;
  if (!configuration.getGameConfigData()) {
    std::fprintf(stderr, "kestro-track: no game configuration found along the asset folders\n");
    return 1;
  }

  PlayerTrack track;
  std::string unreadable;
  engine::Dictionary* config = configurationForWorld(world, configuration.getGameConfigData(), track, unreadable);
  if (!config) {
    std::fprintf(stderr, "kestro-track: %s\n", unreadable.c_str());
    return 1;
  }
  TrackRenderer renderer(
      config, [](const std::string& line) { std::printf("kestro-track: %s\n", line.c_str()), std::fflush(stdout); });
  renderer.setCheckFrames(anySheet);
  for (const std::string& path : ghostFiles) {
    TrackPictureGhost ghost;
    std::string problem;
    if (!readGhost(path, ghost, problem)) {
      std::fprintf(stderr, "kestro-track: %s\n", problem.c_str());
      return 1;
    }
    const std::string ghostWorld = worldOfGhostFileName(path);
    // Only a note, and the run is drawn all the same. It stays silent when the file name tells no
    // world or when the world came from a track file.
    if (!ghostWorld.empty() && ghostWorld != world && track.getFile().empty())
      std::printf("kestro-track: note: %s looks like a run of %s, not of %s\n", path.c_str(), ghostWorld.c_str(),
                  world.c_str());
    renderer.addGhost(std::move(ghost));
  }

  // The builder's and lint's own log lines would repeat what the picture marks.
  engine::setLogLevel(engine::LogLevel::Error);
  // Swallows what is still logged at error level while drawing; the renderer hands its own failure
  // back through `error` instead.
  engine::LogHandler previous = engine::setLogHandler([](engine::LogLevel, const std::string&) {});
  TrackPicture picture;
  std::string error;
  const bool drawn = renderer.render(world, width, picture, error);
  // Put back before the result is looked at, so a failed drawing restores the handler as well.
  engine::setLogHandler(std::move(previous));
  if (!drawn) {
    std::fprintf(stderr, "kestro-track: %s\n", error.c_str());
    return 1;
  }
  if (!engine::Image::writePng(out, picture.rgba.data(), picture.width, picture.height)) {
    std::fprintf(stderr, "kestro-track: cannot write %s\n", out.c_str());
    return 1;
  }
  const cpVect origin = picture.origin;
  std::printf("kestro-track: wrote %s (%d x %d pixels, %.4g pixels per unit, lower left corner at %.0f,%.0f)\n",
              out.c_str(), picture.width, picture.height, picture.scale, origin.x, origin.y);
  return 0;
}
