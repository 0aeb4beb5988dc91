/*
 * Packs a content folder into one configuration dictionary, writes that as a plain and an
 * enciphered property list, and turns the identifier list into an enciphered file of its own. pack
 * fills one dictionary per row of kSections, and write takes the finished result and checks the
 * enciphered copy by reading it back. writeIdentifiers works from the content folder alone and
 * needs neither of the others to have run. All three give the reason for a failure in error and
 * send progress and warnings to report.
 */
#include "tools/kestro-pack/ContentPacker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "data/ContentSources.h"
#include "data/GameConfigDataManager.h"
#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "data/WritableFolder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/PlistReader.h"
#include "vehicle/VehicleTruckDefinition.h"

namespace fs = std::filesystem;

namespace {

using content_sources::Kind;

// Maps one content subfolder to its key in the configuration. knownKeys and what are filled only
// for property rows; script rows hold null and an empty text.
struct Section {
  const char* folder;
  const char* key;
  Kind kind;
  const std::set<std::string>* knownKeys;  // for property files
  const char* what;
};

const Section kSections[] = {
    {"levels", "level", Kind::Script, nullptr, ""},
    {"groups", "grp", Kind::Script, nullptr, ""},
    {"ground", "groundObjects", Kind::Properties, &content_sources::groundShapeKeys(), "a ground shape"},
    {"vehicles", "vehicles", Kind::Properties, &VehicleTruckDefinition::keys(), "a truck"},
};

// Accepts 1 to 999 written without leading zeros: "12" passes, while "012", "1a", "1000" and the
// empty name do not.
bool isVehicleNumber(const std::string& name) {
  return !name.empty() && name.size() <= 3 && name.find_first_not_of("0123456789") == std::string::npos &&
         name[0] != '0';
}

// Strips spaces and tabs only, and gives an empty string for blank text. For " a b " first is 1
// and the last kept index is 3, so substr(1, 3) returns "a b".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

engine::Dictionary* ContentPacker::pack(const std::string& contentFolder, std::string& error) const {
  std::error_code failure;
  if (!fs::is_directory(contentFolder, failure)) {
    error = contentFolder + ": not a folder";
    return nullptr;
  }
  auto* configuration = engine::Dictionary::create();
  for (const auto& section : kSections) {
    auto* entries = engine::Dictionary::create();
    // Added before the folder is read, so the key exists even when the folder is missing and the
    // section stays empty.
    configuration->setObject(entries, section.key);
    content_sources::FolderRules rules{section.kind, section.knownKeys, section.what, {}};
    // An empty string from refuseName accepts the name; any other text is the reason for refusing
    // it. The other sections set no such rule.
    if (std::string(section.key) == "vehicles")
      rules.refuseName = [](const std::string& name) {
        return isVehicleNumber(name) ? std::string() : "vehicle files are named by their number, such as 1.txt";
      };
    bool found = false;
    if (!content_sources::readSourceFolder((fs::path(contentFolder) / section.folder).string(), rules, entries, error,
                                           [this](const std::string& line) { report(line); }, &found))
      return nullptr;
    if (!found) {
      report(std::string("warning: no ") + section.folder + "/ folder; \"" + section.key + "\" stays empty");
      continue;
    }
    report(std::string(section.folder) + ": " + std::to_string(entries->count()) + " entries");
  }
  return configuration;
}

bool ContentPacker::write(const engine::Dictionary* configuration, const std::string& outputFolder,
                          std::string& error) const {
  std::error_code failure;
  fs::create_directories(outputFolder, failure);
  const std::string plist = PlistWriter::createPlistString(configuration);
  const std::string stored = KestroCrypto::encryptString(plist);
  const fs::path plainPath = fs::path(outputFolder) / GameConfigDataManager::kPlainFileName;
  const fs::path storedPath = fs::path(outputFolder) / GameConfigDataManager::kEncryptedFileName;
  // Shipped beside the game, so readable by all like the other resources.
  if (!WritableFolder::writeDataToPath(plist, plainPath.string(), 0644) ||
      !WritableFolder::writeDataToPath(stored, storedPath.string(), 0644)) {
    error = "cannot write into " + outputFolder;
    return false;
  }
  report("wrote " + plainPath.string() + " (" + std::to_string(plist.size()) + " bytes)");
  report("wrote " + storedPath.string() + " (" + std::to_string(stored.size()) + " bytes)");

  // Reads the enciphered file from disk again and deciphers it, so the comparison covers both the
  // cipher and the bytes that were stored.
  std::string check, unread;
  if (!content_sources::readSource(storedPath.string(), check, unread) ||
      KestroCrypto::decrypt(check, storedPath.string()) != plist) {
    error = storedPath.string() + ": does not read back";
    return false;
  }
  // Parsing plist is enough here, since the deciphered text has just compared equal to it. Only
  // the number of top-level entries is compared, not their contents.
  engine::Dictionary* back = engine::PlistReader::dictionaryWithContentsOfData(plist, storedPath.string());
  if (!back || back->count() != configuration->count()) {
    error = storedPath.string() + ": does not parse back";
    return false;
  }
  return true;
}

bool ContentPacker::writeIdentifiers(const std::string& contentFolder, const std::string& outputFolder,
                                     std::string& error) const {
  const fs::path source = fs::path(contentFolder) / kIdentifierSource;
  std::error_code failure;
  if (!fs::exists(source, failure)) {
    report(std::string("warning: no ") + kIdentifierSource + "; no identifier file written");
    return true;
  }
  std::string text;
  if (!content_sources::readSource(source.string(), text, error)) return false;
  // trimmed leaves carriage returns alone, so without this a file with Windows line ends would
  // carry one into each identifier.
  content_sources::dropCarriageReturns(text);
  std::istringstream lines(text);
  std::string line, out;
  std::set<std::string> keys;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line. The loop header counts
    // skipped lines too, so number matches the line in the source file.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto comma = line.find(',');
    // "first , id1 # note" becomes the key "first" and the identifier "id1", stored as
    // "first,id1". A line without a comma is all key and is refused below for its empty
    // identifier.
    const std::string key = trimmed(line.substr(0, comma));
    const std::string identifier = comma == std::string::npos ? "" : trimmed(line.substr(comma + 1));
    const std::string where = source.string() + ":" + std::to_string(number) + ": ";
    if (key.empty() || identifier.empty() || identifier.find(',') != std::string::npos) {
      error = where + "expected key,identifier";
      return false;
    }
    // insert reports false in second when the key is already in the set, so the later of two equal
    // keys is the one named in the error.
    if (!keys.insert(key).second) {
      error = where + "key " + key + " given twice";
      return false;
    }
    out += key + "," + identifier + "\n";
  }
  const fs::path target = fs::path(outputFolder) / kIdentifierFileName;
  fs::create_directories(outputFolder, failure);
  // Reached only once every line has passed, so a mistake in the source leaves an earlier target
  // file untouched.
  if (!WritableFolder::writeDataToPath(KestroCrypto::encryptString(out), target.string(), 0644)) {
    error = "cannot write " + target.string();
    return false;
  }
  report("wrote " + target.string() + " (" + std::to_string(keys.size()) + " identifiers)");
  return true;
}
