#pragma once

#include <string>
#include <string_view>

namespace board {

// What the board keeps of a player's key: a random salt and SHA-256 of salt and key. The key is
// 128 bits or more of randomness made by the client, not a password a person chose, so a slow hash
// would buy nothing against guessing and would hand every request a CPU lever; the salt keeps two
// players' records unlike even for one key.
struct PlayerKey {
  std::string salt;  // 16 bytes
  std::string hash;  // 32 bytes

  static PlayerKey make(std::string_view key);
  // Compares in constant time.
  bool matches(std::string_view key) const;
};

// Names: 3 to 20 letters, digits, '_', '-' or '.', starting with a letter or digit.
bool isValidPlayerName(std::string_view name);
// Keys: 32 to 128 characters of URL-safe base64 or hex.
bool isValidPlayerKey(std::string_view key);
// The form two names are compared in, so that "Ann" and "ann" are one player.
std::string playerNameKey(std::string_view name);
// Track names: 1 to 32 letters, digits or '_'.
bool isValidWorldName(std::string_view world);

std::string sha256Hex(std::string_view bytes);

}  // namespace board
