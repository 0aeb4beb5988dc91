// kestro-pack: turns the content sources into the game configuration files.
#include <cstdio>
#include <string>

#include "engine/base/Ref.h"
#include "tools/kestro-pack/ContentPacker.h"

// Exit codes: 0 for success or for help asked for on its own, 1 when packing or writing fails, 2
// for a wrong argument count.
int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc != 3 || first == "-h" || first == "--help") {
    std::fprintf(stderr,
                 "usage: kestro-pack <content-folder> <output-folder>\n"
                 "Reads levels/, groups/, ground/ and vehicles/ under the content folder and writes\n"
                 "kestroUnencrypted.plist and kestro.aaa into the output folder; services/ach.txt, when\n"
                 "present, becomes the enciphered identifier file ach.\n");
    return argc == 2 && (first == "-h" || first == "--help") ? 0 : 2;
  }
  ContentPacker packer([](const std::string& line) { std::printf("kestro-pack: %s\n", line.c_str()); });
  std::string error;
  int status = 0;
  if (auto* configuration = packer.pack(argv[1], error)) {
    // The chain stops at the first failing step, so error holds that step's message, and the
    // identifier file is tried only once the configuration is written.
    if (!packer.write(configuration, argv[2], error) || !packer.writeIdentifiers(argv[1], argv[2], error)) status = 1;
  } else {
    status = 1;
  }
  if (status != 0) std::fprintf(stderr, "kestro-pack: error: %s\n", error.c_str());
  // Emptied last, when neither writer needs the configuration tree any more.
  engine::AutoreleasePool::getInstance().clear();
  return status;
}
