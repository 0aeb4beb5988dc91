#pragma once

#include <string>

// A run as a link: "kestro.html#run=" and the run file's bytes in URL-safe base64 (RFC 4648
// section 5, without padding), so a run travels in a message and opens the track in a browser.
class RunLink final {
public:
  RunLink() = delete;
  static constexpr const char* kPrefix = "kestro.html#run=";
  // No run comes near this; a longer link is refused before it is decoded.
  static constexpr std::size_t kMaxLinkLength = 4u * 1024u * 1024u;

  static std::string encode(const std::string& bytes);
  // The bytes of "…#run=TEXT", "#run=TEXT", "run=TEXT" or bare TEXT; false, with the reason, when
  // the text is not URL-safe base64.
  static bool decode(const std::string& link, std::string& bytes, std::string& problem);
  // The link of a run for a page at this address (empty: the bare "kestro.html#run=…").
  static std::string linkFor(const std::string& bytes, const std::string& pageAddress = {});
};
