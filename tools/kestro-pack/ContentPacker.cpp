/*
 * Content files become one dictionary with a sub-dictionary for each row of the section table:
 * scripts go in as text, property files as parsed trees. That dictionary is then serialised, saved
 * both plain and enciphered, and the enciphered copy is read back for comparison. The identifier
 * list takes a separate path that needs no dictionary. Problems that stop the work fill the error
 * string and return null or false, while warnings and progress go through report.
 */
#include "tools/kestro-pack/ContentPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "data/GameConfigDataManager.h"
#include "data/KestroCrypto.h"
#include "data/KestroDictionaryMaker.h"
#include "data/KestroGameUtility.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "tools/kestro-pack/PropertyText.h"

namespace fs = std::filesystem;

namespace {

// Script files are stored as text with only their line endings changed; Properties files are
// parsed and have their keys checked.
enum class SourceKind { Script, Properties };

// The keys the game reads from a ground shape and from a truck. Anything else in such a file is
// a typo that would pack silently and leave the key the game wants missing.
const std::set<std::string> kGroundKeys = {"vectors[]", "segmentEndCoord", "shapeDefaultOffsetY", "spriteAnchorPoint"};
// Keys are in the general form that PropertyText::parse reports, with the index taken out of the
// brackets: topShapes[2].x is looked up as topShapes[].x.
const std::set<std::string> kVehicleKeys = {
    "maxAngularVelocity",
    "balanceStabilizationFactor",
    "mass.vehicleBody",
    "mass.frontWheel",
    "mass.rearWheel",
    "elasticity.vehicleBody",
    "elasticity.frontWheel",
    "elasticity.rearWheel",
    "friction.vehicleBody",
    "friction.frontWheel",
    "friction.rearWheel",
    "wheels.maxWheelTorque",
    "wheels.coastingWheelTorque",
    "wheels.maxWheelRate",
    "wheels.frontWheelRadius",
    "wheels.rearWheelRadius",
    "wheels.springConstantFrontWheel",
    "wheels.springDampingFrontWheel",
    "wheels.springConstantRearWheel",
    "wheels.springDampingRearWheel",
    "wheels.frontSuspensionMountOffsetOnVehicle_x",
    "wheels.frontSuspensionMountOffsetOnVehicle_y",
    "wheels.frontWheelOffset_x",
    "wheels.frontWheelOffset_y",
    "wheels.rearSuspensionMountOffsetOnVehicle_x",
    "wheels.rearSuspensionMountOffsetOnVehicle_y",
    "wheels.rearWheelOffset_x",
    "wheels.rearWheelOffset_y",
    "topShapes[].x",
    "topShapes[].y",
    "topShapes[].r",
    "bottomShapes[].x",
    "bottomShapes[].y",
    "bottomShapes[].r",
    "graphics.frontSuspensionMinimumScale",
    "graphics.rearSuspensionMinimumScale",
    "graphics.frontSuspensionSpriteDynamicScaleFactor",
    "graphics.rearSuspensionSpriteDynamicScaleFactor",
    "graphics.vehicleSpriteOffset_x",
    "graphics.vehicleSpriteOffset_y",
};

// One row ties a source folder to the configuration key its files are stored under.
struct Section {
  const char* folder;
  const char* key;
  SourceKind kind;
  const std::set<std::string>* knownKeys;  // for property files
};

// A Properties row must supply a key set, because pack dereferences it without a null check. The
// key "vehicles" is also compared by name in pack, for the file name rule and the error wording,
// so renaming it here means changing it there.
const Section kSections[] = {
    {"levels", "level", SourceKind::Script, nullptr},
    {"groups", "grp", SourceKind::Script, nullptr},
    {"ground", "groundObjects", SourceKind::Properties, &kGroundKeys},
    {"vehicles", "vehicles", SourceKind::Properties, &kVehicleKeys},
};

// Binary mode keeps the bytes as they are on disk, which the read-back comparison in write depends
// on.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Accepts 1 to 999 without leading zeros, so "0", "01" and "1000" are refused.
bool isVehicleNumber(const std::string& name) {
  return !name.empty() && name.size() <= 3 && name.find_first_not_of("0123456789") == std::string::npos &&
         name[0] != '0';
}

// Scripts are cut at line feeds and a carriage return would stay in the last token of its line,
// silently disabling that command; sources saved with CRLF endings are therefore normalised.
std::size_t dropCarriageReturns(std::string& text) {
  const auto before = text.size();
  std::string out;
  out.reserve(text.size());
  // Only a carriage return directly before a line feed goes; a lone one stays. "a\r\nb" becomes
  // "a\nb".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  text = std::move(out);
  // Each changed line ending loses one byte, so the difference in size is the number of endings
  // changed.
  return before - text.size();
}

// Strips spaces and tabs only; a text of nothing else comes back empty.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

engine::Dictionary* ContentPacker::pack(const std::string& contentFolder, std::string& error) const {
  // Passing this to is_directory makes a missing path come back as false instead of throwing.
  std::error_code failure;
  if (!fs::is_directory(contentFolder, failure)) {
    error = contentFolder + ": not a folder";
    return nullptr;
  }
  auto* configuration = engine::Dictionary::create();
  for (const auto& section : kSections) {
    auto* entries = engine::Dictionary::create();
    // Stored before the folder is looked for, so the key exists with an empty dictionary even when
    // the folder is missing.
    configuration->setObject(entries, section.key);
    const fs::path folder = fs::path(contentFolder) / section.folder;
    if (!fs::is_directory(folder, failure)) {
      report(std::string("warning: no ") + section.folder + "/ folder; \"" + section.key + "\" stays empty");
      continue;
    }
    std::vector<fs::path> files;
    // Takes regular files directly inside the folder and does not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(folder, failure))
      if (entry.is_regular_file()) files.push_back(entry.path());
    // When the folder cannot be opened the loop above simply runs zero times; without this check
    // the section would look empty instead of failing.
    if (failure) {
      error = folder.string() + ": " + failure.message();
      return nullptr;
    }
    // Directory iteration has no defined order. Sorting makes the reports, and which faulty file
    // is named first, the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      // The comparison is case-sensitive, so "1.TXT" is skipped as well.
      if (file.extension() != ".txt") {
        report("warning: skipped " + file.string() + " (sources end in .txt)");
        continue;
      }
      // Only the last extension is removed: "hill.1.txt" is stored under "hill.1".
      const std::string name = file.stem().string();
      if (section.kind == SourceKind::Properties && std::string(section.key) == "vehicles" && !isVehicleNumber(name)) {
        error = file.string() + ": vehicle files are named by their number, such as 1.txt";
        return nullptr;
      }
      std::string text;
      if (!readFile(file, text)) {
        error = file.string() + ": cannot be read";
        return nullptr;
      }
      if (section.kind == SourceKind::Script) {
        if (const auto dropped = dropCarriageReturns(text))
          report("note: " + file.string() + ": " + std::to_string(dropped) + " CRLF line endings made LF");
        entries->setObject(engine::String::create(text), name);
      } else {
        std::vector<PropertyText::Entry> keys;
        engine::Dictionary* tree = PropertyText::parse(text, file.string(), error, &keys);
        // The parser has already put the file and line into error.
        if (!tree) return nullptr;
        // Keys are checked once the whole file has parsed, so a syntax error on a late line is
        // reported ahead of an unknown key on an early one.
        for (const PropertyText::Entry& key : keys) {
          if (section.knownKeys->count(key.path)) continue;
          error = file.string() + ":" + std::to_string(key.line) + ": unknown key \"" + key.path +
                  "\": the game reads no such key from " +
                  (std::string(section.key) == "vehicles" ? "a truck" : "a ground shape");
          return nullptr;
        }
        entries->setObject(tree, name);
      }
    }
    report(std::string(section.folder) + ": " + std::to_string(entries->count()) + " entries");
  }
  return configuration;
}

bool ContentPacker::write(const engine::Dictionary* configuration, const std::string& outputFolder,
                          std::string& error) const {
  std::error_code failure;
  // The result is not examined here; the writes below decide whether the folder is usable.
  fs::create_directories(outputFolder, failure);
  const std::string plist = KestroDictionaryMaker::createPlistString(configuration);
  const std::string stored = KestroCrypto::encryptString(plist);
  const fs::path plainPath = fs::path(outputFolder) / GameConfigDataManager::kPlainFileName;
  const fs::path storedPath = fs::path(outputFolder) / GameConfigDataManager::kEncryptedFileName;
  // Shipped beside the game, so readable by all like the other resources.
  if (!KestroGameUtility::writeDataToPath(plist, plainPath.string(), 0644) ||
      !KestroGameUtility::writeDataToPath(stored, storedPath.string(), 0644)) {
    error = "cannot write into " + outputFolder;
    return false;
  }
  report("wrote " + plainPath.string() + " (" + std::to_string(plist.size()) + " bytes)");
  report("wrote " + storedPath.string() + " (" + std::to_string(stored.size()) + " bytes)");

  std::string check;
  // Compares against the text in memory, so enciphering, writing, reading and deciphering are all
  // covered by one test.
  if (!readFile(storedPath, check) || KestroCrypto::decrypt(check, storedPath.string()) != plist) {
    error = storedPath.string() + ": does not read back";
    return false;
  }
  KestroDictionaryMaker maker;
  // The deciphered text equals plist by now, so parsing plist stands for parsing the stored file.
  // Only the number of top-level keys is compared, which is four for a configuration made by pack.
  engine::Dictionary* back = maker.dictionaryWithContentsOfData(plist, storedPath.string());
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
  if (!readFile(source, text)) {
    error = source.string() + ": cannot be read";
    return false;
  }
  // The trimming below removes only spaces and tabs, so a carriage return left here would end up
  // inside the identifier.
  dropCarriageReturns(text);
  std::istringstream lines(text);
  std::string line, out;
  std::set<std::string> keys;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Everything from the first '#' is cut, so neither a key nor an identifier can contain one.
    // Without a '#', the whole line is kept.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto comma = line.find(',');
    const std::string key = trimmed(line.substr(0, comma));
    // A line without a comma gets an empty identifier and fails the check below. "a,b,c" leaves
    // "b,c" here, and its remaining comma fails the same check.
    const std::string identifier = comma == std::string::npos ? "" : trimmed(line.substr(comma + 1));
    const std::string where = source.string() + ":" + std::to_string(number) + ": ";
    if (key.empty() || identifier.empty() || identifier.find(',') != std::string::npos) {
      error = where + "expected key,identifier";
      return false;
    }
    // insert reports false in second when the key is already present.
    if (!keys.insert(key).second) {
      error = where + "key " + key + " given twice";
      return false;
    }
    // Entries keep their source order but lose spacing and comments: "abc , 17 # x" becomes
    // "abc,17".
    out += key + "," + identifier + "\n";
  }
  // Reached only after every line has passed, so a mistake in the source leaves an earlier output
  // file untouched.
  const fs::path target = fs::path(outputFolder) / kIdentifierFileName;
  fs::create_directories(outputFolder, failure);
  if (!KestroGameUtility::writeDataToPath(KestroCrypto::encryptString(out), target.string(), 0644)) {
    error = "cannot write " + target.string();
    return false;
  }
  report("wrote " + target.string() + " (" + std::to_string(keys.size()) + " identifiers)");
  return true;
}
