// A bitmap-font description (.fnt text).
#include <cstdint>
#include <string>

#include "engine/scene/BMFontConfiguration.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  if (engine::BMFontConfiguration* font =
          engine::BMFontConfiguration::createWithText(kestro::fuzz::text(data, size), "fuzz.fnt")) {
    // Looks up the space, 0, A, a and the last Unicode code point, whether or not the font defines
    // them; the results are ignored.
    for (std::uint32_t c : {32u, 48u, 65u, 97u, 0x10FFFFu}) font->getGlyph(c);
  }
  kestro::fuzz::endInput();
  return 0;
}
