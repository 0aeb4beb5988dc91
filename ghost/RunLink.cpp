/*
 * Packs a run's bytes into URL-safe base64 for the part of an address after "#run=", and unpacks
 * them again. Encoding accepts any bytes; decoding is strict, and on failure it gives the reason
 * in problem and leaves the caller's bytes untouched. The alphabet is written twice, as a string
 * for encoding and as ranges in valueOf for decoding, so both must change together.
 */
#include "ghost/RunLink.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

}  // namespace

std::string RunLink::encode(const std::string& bytes) {
  std::string out;
  // Rounds 4/3 of the size up, which is the exact length without padding: 1 byte gives 2
  // characters, 2 give 3, 3 give 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing low bytes stay zero. The single byte "M" (77) becomes 0x4D0000, whose top two
    // groups of six bits are 19 and 16, so "TQ".
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (rest == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

bool RunLink::decode(const std::string& link, std::string& bytes, std::string& problem) {
  if (link.size() > kMaxLinkLength) {
    problem = "the link is longer than any run";
    return false;
  }
  std::string text = link;
  if (const auto at = text.find("run="); at != std::string::npos) text = text.substr(at + 4);
  // A link pasted with more of the address after it ends at the next separator.
  if (const auto end = text.find_first_of("&#?"); end != std::string::npos) text.resize(end);
  while (!text.empty() && text.back() == '=') text.pop_back();
  if (text.empty()) {
    problem = "the link holds no run";
    return false;
  }
  // One character beyond whole groups of four carries only 6 bits, too few for a byte; no encoding
  // has that length.
  if (text.size() % 4 == 1) {
    problem = "the link's run is cut short (" + std::to_string(text.size()) + " characters)";
    return false;
  }
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t v = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int digit = valueOf(text[i]);
    if (digit < 0) {
      problem = "the link's run holds '" + std::string(1, text[i]) + "' at " + std::to_string(i + 1) +
                ", which is not URL-safe base64";
      return false;
    }
    v = (v << 6) | static_cast<std::uint32_t>(digit);
    bits += 6;
    // Fewer than 8 bits wait between characters, so each character completes at most one byte. For
    // "TQ" the 12 bits give 77 and the last 4 are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((v >> bits) & 0xFF));
    }
  }
  bytes = std::move(out);
  return true;
}

std::string RunLink::linkFor(const std::string& bytes, const std::string& pageAddress) {
  const std::string page = pageAddress.empty() ? std::string("kestro.html") : pageAddress;
  return page + "#run=" + encode(bytes);
}
