// The kestro executable: reads the command line, makes the application, runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/KestroOptions.h"
#include "app/KestroRunner.h"

int main(int argc, char** argv) {
  KestroOptions options;
  std::string error;
  if (!parseKestroOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "kestro: %s\n%s", error.c_str(), kestroUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(kestroUsage(), stdout);
    return 0;
  }
  return runKestro(options);
}
