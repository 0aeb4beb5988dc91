#pragma once

#include <cstddef>
#include <string>

// The stored form of the private files: a zlib stream (level 9) XOR-ed with a repeating 64-byte key.
// All functions take and return byte strings; an empty input gives an empty output.
class KestroCrypto final {
public:
  static constexpr std::size_t kKeyLength = 64;
  // Inflating past this is refused: no real file comes near it, a hostile one could exhaust memory.
  static constexpr std::size_t kMaxInflatedBytes = 64u * 1024u * 1024u;

  KestroCrypto() = delete;

  // The key every stored file uses unless a build chooses another; files written with one key
  // cannot be read with another, so this default never changes.
  static std::string getDefaultKey();
  static const std::string& getKey();
  // Accepts exactly 64 printable ASCII bytes; anything else is refused with a log line.
  static bool setKey(const std::string& key);

  static std::string encryptDecrypt(const std::string& bytes);
  // The zlib stream of the text at the level (0-9); empty on a bad level.
  static std::string compressString(const std::string& text, int level);
  // The inflated bytes; a damaged stream yields what came before the damage, with one log line
  // naming sourceName.
  static std::string decompressString(const std::string& bytes, const std::string& sourceName = {});
  static std::string encryptString(const std::string& text);
  static std::string decrypt(const std::string& bytes, const std::string& sourceName = {});
  static std::string decryptToString(const std::string& bytes, const std::string& sourceName = {});
  // For files that must be whole (the player's): true only for one complete zlib stream whose
  // check value matches and that nothing follows; plain is then the text, else empty.
  static bool decryptWhole(const std::string& bytes, std::string& plain, const std::string& sourceName = {});

  // How inflating one zlib stream ended. Whole: complete, its check value matched, nothing after it.
  enum class Inflated { Whole, Cut, BytesAfter, TooLarge, NoStream };
  struct InflateResult {
    Inflated end = Inflated::NoStream;
    int zlibStatus = 0;  // inflate's last answer
  };
  // Inflates bytes into out, at most maxBytes of it. Logs nothing: the caller names the file and
  // says what the ending means to it. out keeps what came before a cut or damage; refused (too
  // large, no stream) it is empty.
  static InflateResult inflateStream(const std::string& bytes, std::string& out, std::size_t maxBytes);

private:
  // Inflates what it can; whole tells whether that was the complete, checked stream. keepPrefix
  // logs what a damaged stream left.
  static std::string inflateBytes(const std::string& bytes, const std::string& sourceName, bool& whole,
                                  bool keepPrefix);
};
