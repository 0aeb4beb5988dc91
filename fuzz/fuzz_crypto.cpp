// Decipher and inflate, the keeping and the whole forms; a text enciphered here must come back whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/KestroCrypto.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  const std::string bytes = kestro::fuzz::text(data, size);
  std::string whole;
  const bool isWhole = KestroCrypto::decryptWhole(bytes, whole, "fuzz");
  const std::string prefix = KestroCrypto::decrypt(bytes, "fuzz");
  if (isWhole && prefix != whole) std::abort();
  KestroCrypto::decompressString(bytes, "fuzz");
  std::string back;
  if (!bytes.empty() &&
      (!KestroCrypto::decryptWhole(KestroCrypto::encryptString(bytes), back, "round") || back != bytes))
    std::abort();
  return 0;
}
