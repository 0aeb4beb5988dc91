/*
 * Reads a script and the pieces beside it, hashes their text into a world name, then layers them
 * over the game's configuration in fresh dictionaries. The order matters: the pieces must be read
 * before hashing, and the name must exist before the script can be stored under it. A failed read
 * returns early with the error set and no configuration.
 */
#include "world/PlayerTrack.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "data/ContentSources.h"
#include "engine/base/String.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a: stable across builds and machines, which the stored names rely on.
void mix(std::uint64_t& hash, const std::string& text) {
  // Taking bytes as unsigned keeps those from 0x80 up from being sign-extended, which would flip
  // the upper hash bits where char is signed. The multiplication wraps modulo 2^64 by design.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  hash ^= 0xff;  // ends each part, so "ab"+"c" and "a"+"bc" differ
  hash *= 1099511628211ull;
}

// A copy of `base` (or an empty dictionary) whose entries `overrides` replaces or adds to.
engine::Dictionary* overlay(engine::Dictionary* base, engine::Dictionary* overrides) {
  // Writes go only to the new dictionary, leaving base as it was. A null base is allowed, but
  // overrides must not be null.
  engine::Dictionary* out = engine::Dictionary::create();
  if (base)
    for (const auto& [key, value] : *base) out->setObject(value.get(), key);
  for (const auto& [key, value] : *overrides) out->setObject(value.get(), key);
  return out;
}

}  // namespace

// Searching backwards from position 0 can match only at the start: "track-1" passes, "my-track-1"
// does not.
bool PlayerTrack::isPlayerTrackWorld(const std::string& worldName) { return worldName.rfind(kWorldPrefix, 0) == 0; }

PlayerTrack PlayerTrack::load(const std::string& file, engine::Dictionary* gameConfiguration) {
  PlayerTrack track;
  track.file_ = file;
  // Set before the first read, so even an unreadable track has a title to show.
  track.title_ = fs::path(file).stem().string();
  std::string script;
  if (!content_sources::readSource(file, script, track.error_)) return track;
  // Done before hashing, so CRLF and LF copies of one script get the same name.
  content_sources::dropCarriageReturns(script);
  track.sourceFiles_.push_back(file);

  const fs::path beside = fs::path(file).parent_path();
  engine::Dictionary* groups = engine::Dictionary::create();
  engine::Dictionary* ground = engine::Dictionary::create();
  const content_sources::FolderRules groupRules{content_sources::Kind::Script, nullptr, "", {}};
  const content_sources::FolderRules groundRules{
      content_sources::Kind::Properties, &content_sources::groundShapeKeys(), "a ground shape", {}};
  if (!content_sources::readSourceFolder((beside / "groups").string(), groupRules, groups, track.error_, {}) ||
      !content_sources::readSourceFolder((beside / "ground").string(), groundRules, ground, track.error_, {}))
    return track;

  std::uint64_t hash = 14695981039346656037ull;
  mix(hash, script);
  // The section is hashed along with the name, so moving a piece from groups/ to ground/ changes
  // the track's name.
  for (auto [section, entries] : {std::pair{"groups/", groups}, std::pair{"ground/", ground}}) {
    for (const auto& [name, value] : *entries) {
      track.sourceFiles_.push_back((beside / section / (name + ".txt")).string());
      mix(hash, section + name);
      std::string text;
      std::string ignored;
      content_sources::readSource(track.sourceFiles_.back(), text, ignored);
      mix(hash, text);
    }
  }
  // Sixteen digits and the terminator. Zero padding guarantees that the twelve leading digits
  // taken below exist even for a small hash.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  track.worldName_ = std::string(kWorldPrefix) + std::string(digits, 12);

  engine::Dictionary* levels = engine::Dictionary::create();
  levels->setObject(engine::String::create(script), track.worldName_);
  engine::Dictionary* configuration = engine::Dictionary::create();
  // Copies the top level first, so that replacing the three sections below does not alter the
  // game's own dictionary.
  if (gameConfiguration)
    for (const auto& [key, value] : *gameConfiguration) configuration->setObject(value.get(), key);
  const auto section = [gameConfiguration](const char* key) {
    return gameConfiguration ? gameConfiguration->objectForKeyAs<engine::Dictionary>(key) : nullptr;
  };
  configuration->setObject(overlay(section("level"), levels), "level");
  configuration->setObject(overlay(section("grp"), groups), "grp");
  configuration->setObject(overlay(section("groundObjects"), ground), "groundObjects");
  track.configuration_ = configuration;
  return track;
}
