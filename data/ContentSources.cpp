/*
 * Loads text sources from disk into a dictionary. The folder reader lists and sorts the files,
 * lets the rules veto a name, reads each file under a size cap, then stores it as a string or as a
 * parsed tree. Failures travel up as false or null with the message in the caller's error string,
 * and the first one ends the work. Entries stored before a failure stay in the dictionary, so a
 * caller should use it only after success.
 */
#include "data/ContentSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "data/PropertyText.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace fs = std::filesystem;

namespace content_sources {

// Entries are compared with the full path the property parser reports, so a nested or repeated key
// must be spelled here in that same form, as in "vectors[]". The set is built on the first call
// and the reference stays valid afterwards.
const std::set<std::string>& groundShapeKeys() {
  static const std::set<std::string> keys = {"vectors[]", "segmentEndCoord", "shapeDefaultOffsetY",
                                             "spriteAnchorPoint"};
  return keys;
}

bool readSource(const std::string& path, std::string& text, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure || !fs::exists(status)) {
    error = path + ": no such file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = path + ": not a regular file";
    return false;
  }
  // The size is checked before the file is opened, so an oversized source is never loaded. The
  // limit of 1 << 20 bytes prints as 1024 KiB.
  const auto size = fs::file_size(path, failure);
  if (failure || size > kMaxSourceBytes) {
    error = path + ": larger than " + std::to_string(kMaxSourceBytes >> 10) + " KiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

std::size_t dropCarriageReturns(std::string& text) {
  const auto before = text.size();
  std::string out;
  out.reserve(text.size());
  // Only a carriage return directly before a line feed goes: "a\r\nb\rc" becomes "a\nb\rc" and the
  // result is 1. The bounds check keeps one at the very end of the text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  text = std::move(out);
  return before - text.size();
}

engine::Dictionary* parseProperties(const std::string& text, const std::string& file,
                                    const std::set<std::string>* knownKeys, const char* what, std::string& error) {
  std::vector<PropertyText::Entry> keys;
  engine::Dictionary* tree = PropertyText::parse(text, file, error, &keys);
  // Null here means that the parser failed and has filled in the error; without a key set, any key
  // passes.
  if (!tree || !knownKeys) return tree;
  for (const PropertyText::Entry& key : keys) {
    if (knownKeys->count(key.path)) continue;
    error = file + ":" + std::to_string(key.line) + ": unknown key \"" + key.path +
            "\": the game reads no such key from " + what;
    // The tree is autoreleased, so dropping the pointer needs no release.
    return nullptr;
  }
  return tree;
}

bool readSourceFolder(const std::string& folder, const FolderRules& rules, engine::Dictionary* into, std::string& error,
                      const std::function<void(const std::string&)>& note, bool* found) {
  const auto say = [&note](const std::string& line) {
    if (note) note(line);
  };
  std::error_code failure;
  const bool isFolder = fs::is_directory(folder, failure);
  // Reported before the early return, so a caller can tell a missing folder from an empty one, as
  // both return true.
  if (found) *found = isFolder;
  if (!isFolder) return true;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, failure))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (failure) {
    error = folder + ": " + failure.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the notes, and which bad file is reported first,
  // the same on every run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (file.extension() != ".txt") {
      say("warning: skipped " + file.string() + " (sources end in .txt)");
      continue;
    }
    const std::string name = file.stem().string();
    // The name is judged before the file is read, so a refused name is reported even if the
    // content is bad as well.
    if (rules.refuseName) {
      if (const std::string why = rules.refuseName(name); !why.empty()) {
        error = file.string() + ": " + why;
        return false;
      }
    }
    std::string text;
    if (!readSource(file.string(), text, error)) return false;
    if (rules.kind == Kind::Script) {
      // Only scripts are converted; property text reaches its parser with its line endings as they
      // are.
      if (const auto dropped = dropCarriageReturns(text))
        say("note: " + file.string() + ": " + std::to_string(dropped) + " CRLF line endings made LF");
      into->setObject(engine::String::create(text), name);
    } else {
      engine::Dictionary* tree = parseProperties(text, file.string(), rules.knownKeys, rules.what, error);
      if (!tree) return false;
      into->setObject(tree, name);
    }
  }
  return true;
}

}  // namespace content_sources
