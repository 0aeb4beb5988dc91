/*
 * Encodes and decodes all 256 byte values at lengths with each remainder modulo three, then pins
 * down which spellings the decoder takes.
 */
#include "board/Base64.h"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(Base64Test, EveryByteValueAndLengthRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    const std::string part = bytes.substr(0, length);
    const std::string encoded = encodeBase64Url(part);
    EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
    EXPECT_EQ(decodeBase64(encoded), part) << length;
  }
}

TEST(Base64Test, ReadsBothAlphabetsAndPaddingButNothingElse) {
  // The bytes fb ff split into the sextets 62, 63 and 60, which are plus, slash and 8 in one
  // alphabet, minus, underscore and 8 in the other.
  EXPECT_EQ(decodeBase64("+/8="), std::string("\xfb\xff", 2));
  EXPECT_EQ(decodeBase64("-_8"), std::string("\xfb\xff", 2));
  for (const char* bad : {"a", "ab c", "ab\n", "ab%3D",
                          "\xc3\xa9"
                          "abc"})
    EXPECT_FALSE(decodeBase64(bad)) << bad;
}

}  // namespace
}  // namespace board
