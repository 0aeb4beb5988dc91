/*
 * Gives the fuzz targets a scratch folder tree and clears engine state between inputs. The tree is
 * made on the first call to folders(), and setUp then points the engine's file utilities at it, so
 * a target calls setUp before it reads files through them. Function-local statics make both happen
 * once per process.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace kestro::fuzz {
namespace {

struct Folders {
  std::string root, writable, data, resources;
};

Folders& folders() {
  static Folders f = [] {
    Folders made;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestro-fuzz-XXXXXX";
    // mkdtemp replaces the X's inside pattern, which afterwards holds the real path.
    if (!::mkdtemp(pattern.data())) {
      std::perror("kestro fuzz: mkdtemp");
      std::abort();
    }
    made.root = pattern;
    made.writable = made.root + "/writable/";
    made.data = made.writable + "TrundlewindPlayerData/";
    made.resources = made.root + "/resources/";
    for (const std::string& dir : {made.writable, made.data, made.resources})
      std::system(("mkdir -p '" + dir + "'").c_str());
    // The scratch folder goes with the process.
    static const std::string remove = "rm -rf '" + made.root + "'";
    // atexit takes a plain function pointer, so the lambda cannot capture; it reaches the command
    // because remove is static. An abort skips it and leaves the folder.
    std::atexit([] { std::system(remove.c_str()); });
    return made;
  }();
  return f;
}

}  // namespace

void setUp() {
  static const bool done = [] {
    // Findings are crashes, hangs and sanitizer reports; log lines would only slow the run.
    if (!std::getenv("KESTRO_FUZZ_LOG")) engine::setLogHandler([](engine::LogLevel, const std::string&) {});
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(folders().writable);
    files.setSearchPaths({folders().resources});
    return true;
  }();
  (void)done;
}

const std::string& dataFolder() { return folders().data; }
const std::string& resourceFolder() { return folders().resources; }

// Unlinking first makes a new file, so a symbolic link at the path is replaced, not written
// through.
void writeFile(const std::string& path, const std::string& bytes) {
  ::unlink(path.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Raw pointers to autoreleased objects must not be used after this, since clearing the pool may
// destroy them.
void endInput() {
  engine::AutoreleasePool::getInstance().clear();
  engine::BMFontConfiguration::purgeCachedData();
}

}  // namespace kestro::fuzz
