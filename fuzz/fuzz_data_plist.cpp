// The data layer's property-list reader; what it reads must print and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/KestroDictionaryMaker.h"
#include "engine/base/Dictionary.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string xml = kestro::fuzz::text(data, size);
  if (engine::Dictionary* read = KestroDictionaryMaker().dictionaryWithContentsOfData(xml, "fuzz")) {
    // The input may be laid out differently from the printer's output, so two printings are
    // compared, not the printing with the input. A printing that cannot be read back also aborts,
    // which the fuzzer reports as a crash.
    const std::string printed = KestroDictionaryMaker::createPlistString(read);
    engine::Dictionary* again = KestroDictionaryMaker().dictionaryWithContentsOfData(printed, "printed");
    if (!again || KestroDictionaryMaker::createPlistString(again) != printed) std::abort();
  }
  KestroDictionaryMaker().arrayWithContentsOfFile("/dev/null");
  kestro::fuzz::endInput();
  return 0;
}
