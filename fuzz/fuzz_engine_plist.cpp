// The engine's own property-list reader (sprite sheets, particles, fonts' companions).
#include <cstdint>
#include <string>

#include "engine/platform/PlistReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string xml = kestro::fuzz::text(data, size);
  if (engine::Dictionary* d = engine::PlistReader::dictionaryWithContentsOfData(xml, "fuzz")) {
    // These lookups run whether the keys are absent or hold a value of another type.
    engine::PlistReader::numberFor(d, "frames");
    engine::PlistReader::stringFor(d, "metadata");
    engine::PlistReader::boolFor(d, "rotated");
  }
  // Outside the if, so the array reader also gets texts that gave no dictionary.
  engine::PlistReader::arrayWithContentsOfData(xml, "fuzz");
  kestro::fuzz::endInput();
  return 0;
}
