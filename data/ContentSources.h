#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

namespace engine {
class Dictionary;
}

// The text sources the game's content is written in: level scripts and groups (kept as text),
// ground shapes and trucks (property text). The packer reads a whole content folder with these;
// a player's own track reads the groups and ground shapes beside it.
namespace content_sources {

enum class Kind { Script, Properties };

// The keys the game reads from a ground shape; anything else is a typo that would leave the key
// the game wants missing.
const std::set<std::string>& groundShapeKeys();

// Sources larger than this are refused: the biggest shipped one is a few kilobytes.
constexpr std::size_t kMaxSourceBytes = 1 << 20;

// The whole file, or false with `error` naming it (missing, not a regular file, too large).
bool readSource(const std::string& path, std::string& text, std::string& error);

// Scripts are cut at line feeds and a carriage return would stay in the last token of its line,
// silently disabling that command; CRLF endings are made LF. Returns how many were dropped.
std::size_t dropCarriageReturns(std::string& text);

// A property source as a tree (autoreleased), or null with `error` at "file:line". With `knownKeys`
// a key outside the set is refused, naming `what` reads no such key ("a truck", "a ground shape").
engine::Dictionary* parseProperties(const std::string& text, const std::string& file,
                                    const std::set<std::string>* knownKeys, const char* what, std::string& error);

struct FolderRules {
  Kind kind = Kind::Script;
  const std::set<std::string>* knownKeys = nullptr;  // for property sources
  const char* what = "";                             // for the unknown-key message
  // A file name (without ".txt") the folder may not hold: an empty answer accepts it.
  std::function<std::string(const std::string&)> refuseName;
};

// Every "*.txt" of `folder`, sorted, into `into` under its name without the extension. Other files
// are skipped with a note. False with `error` at the first bad file; a missing folder is no error
// (`found` says whether it was there).
bool readSourceFolder(const std::string& folder, const FolderRules& rules, engine::Dictionary* into, std::string& error,
                      const std::function<void(const std::string&)>& note, bool* found = nullptr);

}  // namespace content_sources
