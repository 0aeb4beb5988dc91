// Writes PNG files again in place with the asset tools' own encoding (see writePng): the pixels
// stay as they are, the file gets smaller and quicker to decode.
#include <cstdio>
#include <string>

#include "tools/assets/PngFile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestro-png-repack FILE.png...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    assets::RgbaImage image;
    std::string error;
    if (!assets::readPng(argv[i], image, error) || !assets::writePng(argv[i], image, error)) {
      std::fprintf(stderr, "kestro-png-repack: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
