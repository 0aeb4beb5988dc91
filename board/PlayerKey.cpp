/*
 * Turns player keys into salted SHA-256 records, checks a presented key against one, and holds the
 * character rules for names, keys and tracks. make() and matches() both go through saltedHash(),
 * so the form of the hash is decided there alone.
 */
#include "board/PlayerKey.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <stdexcept>

namespace board {

namespace {

constexpr size_t kSaltBytes = 16;

// Salt first, then key, with no separator; another order would leave stored hashes unmatchable.
std::string saltedHash(std::string_view salt, std::string_view key) {
  std::string message;
  message.reserve(salt.size() + key.size());
  message.append(salt).append(key);
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

PlayerKey PlayerKey::make(std::string_view key) {
  PlayerKey made;
  made.salt.assign(kSaltBytes, '\0');
  // Throwing here keeps a record from being made with the zeros the salt was filled with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(made.salt.data()), static_cast<int>(kSaltBytes)) != 1)
    throw std::runtime_error("no random bytes for a salt");
  made.hash = saltedHash(made.salt, key);
  return made;
}

bool PlayerKey::matches(std::string_view key) const {
  const std::string candidate = saltedHash(salt, key);
  // CRYPTO_memcmp reads hash.size() bytes from both sides, so the lengths are compared first; a
  // record with an empty hash matches nothing.
  return candidate.size() == hash.size() && CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

bool isValidPlayerName(std::string_view name) {
  // The size test comes first because front() on an empty name is undefined.
  if (name.size() < 3 || name.size() > 20 || !isAsciiAlnum(name.front())) return false;
  for (char c : name)
    if (!isAsciiAlnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

bool isValidPlayerKey(std::string_view key) {
  if (key.size() < 32 || key.size() > 128) return false;
  for (char c : key)
    if (!isAsciiAlnum(c) && c != '_' && c != '-') return false;
  return true;
}

std::string playerNameKey(std::string_view name) {
  std::string out(name);
  // The cast is needed because tolower() is undefined for negative values other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isValidWorldName(std::string_view world) {
  if (world.empty() || world.size() > 32) return false;
  for (char c : world)
    if (!isAsciiAlnum(c) && c != '_') return false;
  return true;
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // High half first: 0xAF gives 'a', then 'f'.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace board
