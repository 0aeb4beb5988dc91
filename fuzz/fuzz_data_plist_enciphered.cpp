// An enciphered property-list file in the writable folder, read as the game reads its configuration.
#include <cstdint>
#include <string>

#include "data/WritableFolder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  kestro::fuzz::writeFile(kestro::fuzz::dataFolder() + "fuzz.aaa", kestro::fuzz::text(data, size));
  WritableFolder::createDictionaryFromEncryptedFile("fuzz.aaa", false);
  kestro::fuzz::endInput();
  return 0;
}
