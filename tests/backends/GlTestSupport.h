#pragma once

#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

namespace kestro::test {

// Mesa's drivers keep allocations until the process ends and are unloaded before LeakSanitizer
// looks, so their leaks show without a module name. Pinning every loaded GL library keeps the
// names, and the suppressions of this test program can then name them.
inline void pinGlDrivers() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> seen;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const bool gl = path.find("/dri/") != std::string::npos || path.find("mesa") != std::string::npos ||
                    path.find("gallium") != std::string::npos || path.find("LLVM") != std::string::npos ||
                    path.find("glapi") != std::string::npos || path.find("libEGL") != std::string::npos ||
                    path.find("libGLES") != std::string::npos;
    if (gl && seen.insert(path).second) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace kestro::test
