#pragma once

// Shared set-up of the fuzz targets: a quiet log, scratch writable and resource folders, and the
// engine state a reader may touch. Everything is made once per process; each input cleans up after
// itself through endInput().
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestro::fuzz {

// Makes the scratch folders (under $TMPDIR) and points the file utilities at them. Idempotent.
void setUp();
// The writable data folder of the game ("<writable>/TrundlewindPlayerData/") and the resource folder.
const std::string& dataFolder();
const std::string& resourceFolder();
// Replaces the file at the path with the bytes.
void writeFile(const std::string& path, const std::string& bytes);
// Drains the autorelease pool and forgets cached engine state between inputs.
void endInput();

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace kestro::fuzz
