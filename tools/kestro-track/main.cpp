// kestro-track: look at and check the worlds of the game's configuration, or a track file.
//   kestro-track dump WORLD [--assets DIR]... [--out FILE]
//   kestro-track lint [WORLD...] [--assets DIR]...
//   kestro-track render WORLD --out FILE.png [--width PX] [--ghost FILE]... [--assets DIR]...
//   kestro-track new FILE
//   kestro-track check FILE [--truck N] [--assets DIR]... [--kestro PATH]
// A WORLD may be a level-script file (FILE.txt), with groups/ and ground/ beside it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameConfigDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tools/kestro-track/CheckCommand.h"
#include "tools/kestro-track/RenderCommand.h"
#include "tools/kestro-track/TrackInspector.h"
#include "tools/kestro-track/TrackToolFiles.h"

namespace {

// The defaults serve a wrong command line: text on stderr and exit status 2, apart from the 1 that
// failed work returns. Asking for help passes stdout and 0 instead.
int usage(FILE* to = stderr, int status = 2) {
  std::fprintf(to,
               "usage: kestro-track dump WORLD [--assets DIR]... [--out FILE]\n"
               "       kestro-track lint [WORLD...] [--assets DIR]...\n"
               "       kestro-track render WORLD --out FILE.png [--width PX] [--ghost FILE]... [--assets DIR]...\n"
               "       kestro-track new FILE                a starter track to edit\n"
               "       kestro-track check FILE [--truck N] [--assets DIR]... [--kestro PATH]\n"
               "                                            lint, then drive it with the autopilot and the novice\n"
               "A WORLD may be a level-script file (FILE.txt); groups/ and ground/ beside it replace the\n"
               "game's pieces of the same name. The configuration (kestro.aaa or kestroUnencrypted.plist)\n"
               "and the sprite sheets are looked up along the asset folders, as the game does.\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "--help" || mode == "-h" || mode == "help") return usage(stdout, 0);
#ifdef KESTRO_DEFAULT_ASSET_DIR
  // Render, new and check leave before the option loop below, because they take their own
  // arguments; the loop would answer an option such as --width with the usage text. The range
  // starts after the mode and is empty when nothing follows it.
  if (mode == "render") return runRenderCommand({argv + 2, argv + argc}, KESTRO_DEFAULT_ASSET_DIR);
#else
  if (mode == "render") return runRenderCommand({argv + 2, argv + argc}, "");
#endif
  if (mode == "new") return argc == 3 ? writeStarterTrack(argv[2]) : usage();
#ifndef KESTRO_GAME_EXE
#define KESTRO_GAME_EXE "kestro"
#endif
#ifdef KESTRO_DEFAULT_ASSET_DIR
  if (mode == "check") return runCheckCommand({argv + 2, argv + argc}, KESTRO_DEFAULT_ASSET_DIR, KESTRO_GAME_EXE);
#else
  if (mode == "check") return runCheckCommand({argv + 2, argv + argc}, "", KESTRO_GAME_EXE);
#endif
  std::vector<std::string> worlds, assets;
  std::string out;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage(stdout, 0);
    // An option needs a value after it. In "lint --assets" the test i + 1 < argc fails, so the
    // word falls through to the "--" branch and ends in the usage text. Repeated --assets add up,
    // while a later --out replaces an earlier one.
    if (arg == "--assets" && i + 1 < argc) {
      assets.push_back(argv[++i]);
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return usage();
    } else {
      worlds.push_back(arg);
    }
  }
  // Unknown modes are turned away only here, once the options are read. Dump needs exactly one
  // world; lint takes any number, and none means all of them.
  if ((mode != "dump" && mode != "lint") || (mode == "dump" && worlds.size() != 1)) return usage();
#ifdef KESTRO_DEFAULT_ASSET_DIR
  const bool anySheet = setUpTrackToolFiles(assets, KESTRO_DEFAULT_ASSET_DIR);
#else
  const bool anySheet = setUpTrackToolFiles(assets, "");
#endif

  const AutoreleaseDrain drain;
  GameConfigDataManager configuration;
  if (!configuration.getGameConfigData()) {
    std::fprintf(stderr, "kestro-track: no game configuration found along the asset folders\n");
    return 1;
  }

  if (mode == "dump") {
    PlayerTrack track;
    std::string unreadable;
    // worlds[0] goes in by reference: for a track file it comes back as the world name found
    // inside, and the lookup and the dump below rely on that name.
    engine::Dictionary* config = configurationForWorld(worlds[0], configuration.getGameConfigData(), track, unreadable);
    if (!config) {
      std::fprintf(stderr, "kestro-track: %s\n", unreadable.c_str());
      return 1;
    }
    TrackInspector inspector(config);
    const auto names = inspector.worldNames();
    if (std::find(names.begin(), names.end(), worlds[0]) == names.end()) {
      std::fprintf(stderr, "kestro-track: the configuration has no world \"%s\"\n", worlds[0].c_str());
      return 1;
    }
    engine::setLogLevel(engine::LogLevel::Warning);
    const std::string json = inspector.dump(worlds[0]);
    std::string error;
    // With --out the JSON goes to the file and is printed as well; a failed write returns 1 before
    // anything is printed.
    if (!out.empty() && !engine::OutputFile::writeWhole(out, json + "\n", error)) {
      std::fprintf(stderr, "kestro-track: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", json.c_str());
    return 0;
  }

  if (worlds.empty()) worlds = TrackInspector(configuration.getGameConfigData()).worldNames();
  if (!anySheet) std::printf("note: no sprite sheets along the asset folders; sprite frames are not checked\n");
  // Installed after the configuration was loaded, so messages from that step still reach the log;
  // from here to the end of the run they are dropped.
  engine::setLogHandler([](engine::LogLevel, const std::string&) {});  // findings say it better
  int errors = 0;
  for (const std::string& named : worlds) {
    // A copy, because configurationForWorld may overwrite it with the name inside a track file;
    // the report keeps showing the argument as it was typed.
    std::string world = named;
    // One track for each world, declared outside the call because the configuration may come from
    // it and is used until the findings are printed.
    PlayerTrack track;
    std::string unreadable;
    engine::Dictionary* config = configurationForWorld(world, configuration.getGameConfigData(), track, unreadable);
    if (!config) {
      std::printf("%-16s cannot be read: %s\n", named.c_str(), unreadable.c_str());
      // An unreadable file counts as one problem and does not stop the remaining worlds from being
      // checked.
      ++errors;
      continue;
    }
    TrackInspector inspector(config);
    inspector.setCheckFrames(anySheet);
    const auto findings = inspector.lint(world);
    errors += static_cast<int>(findings.size());
    // The joined strings are temporaries that live until the end of the whole printf statement.
    // Taking a c_str() into a variable first would leave it pointing at freed text; the same holds
    // for the findings below.
    std::printf("%-16s %s\n", named.c_str(),
                findings.empty() ? "ok" : (std::to_string(findings.size()) + " problem(s)").c_str());
    for (const auto& f : findings) {
      std::printf("  %s%s%s\n", f.where.empty() ? "" : (f.where + ": ").c_str(), f.message.c_str(),
                  f.line.empty() ? "" : ("\n      | " + f.line).c_str());
    }
  }
  // With one clean world, one with two findings and one unreadable file this prints "3 world(s), 3
  // problem(s)" and the exit status is 1.
  std::printf("%zu world(s), %d problem(s)\n", worlds.size(), errors);
  return errors == 0 ? 0 : 1;
}
