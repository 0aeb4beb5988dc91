/*
 * Converts between bytes and Base64 text with a bit accumulator: new bits are shifted in at the
 * low end, and whole groups are taken from the top of the bits not yet written.
 */
#include "board/Base64.h"

#include <array>
#include <cstdint>

namespace board {

namespace {

constexpr std::string_view kUrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int8_t, 256> decodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (size_t i = 0; i < kUrlAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kUrlAlphabet[i])] = static_cast<int8_t>(i);
  table['+'] = 62;
  table['/'] = 63;
  return table;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  static constexpr auto table = decodeTable();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A last group of 2 or 3 characters yields 1 or 2 bytes; a single character holds 6 bits, too
  // few for one.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int8_t v = table[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

std::string encodeBase64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += kUrlAlphabet[(bits >> count) & 63];
    }
  }
  // The left-over bits are filled up with zeros on the right: the byte 0xff gives 63 and then 11,
  // which becomes 110000 = 48, so the text is "_w".
  if (count > 0) out += kUrlAlphabet[(bits << (6 - count)) & 63];
  return out;
}

}  // namespace board
