// The property-list reader and the data layer's writer: what is read must print and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/PlistWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/PlistReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string xml = kestro::fuzz::text(data, size);
  if (engine::Dictionary* read = engine::PlistReader::dictionaryWithContentsOfData(xml, "fuzz")) {
    const std::string printed = PlistWriter::createPlistString(read);
    engine::Dictionary* again = engine::PlistReader::dictionaryWithContentsOfData(printed, "printed");
    if (!again || PlistWriter::createPlistString(again) != printed) std::abort();
  }
  kestro::fuzz::endInput();
  return 0;
}
