/*
 * Reads and writes named files in one data folder under the platform's writable path, as raw bytes
 * or as enciphered property lists. A dictionary is saved by printing it, enciphering the text and
 * writing the result whole; loading runs the same steps backwards. Plain loads fall back to the
 * shipped resource of the same name. The backup pair instead tells missing files from damaged ones
 * and keeps the previous whole save beside the current one.
 */
#include "data/WritableFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PlistReader.h"

// Callers join the file name straight onto the result, so the closing slash has to come from
// kDataFolderName. The folder is checked on each call and made again if it has gone.
std::string WritableFolder::getWritablePath() {
  std::string path = engine::FileUtils::getInstance().getWritablePath() + kDataFolderName;
  makeDirectoryIfItDoesNotExist(path);
  return path;
}

// Creates the last folder of the path only; its parent must already exist.
void WritableFolder::makeDirectoryIfItDoesNotExist(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return;
  // EEXIST means the folder appeared between the two calls, which is as good as having made it.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    engine::logError("WritableFolder: cannot create the folder %s: %s", path.c_str(), std::strerror(errno));
}

// Accepts a single path component, so a joined name cannot leave the folder. A zero byte is
// refused because c_str() would end the path there and open a different file.
bool WritableFolder::isSafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string WritableFolder::readDataFromFile(const std::string& name, bool resourceOnly) {
  if (!isSafeFileName(name)) {
    engine::logError("WritableFolder: refused to read \"%s\": not a plain file name", name.c_str());
    return {};
  }
  std::string bytes;
  // A successful read of the writable copy wins whatever its length; a failed one falls through to
  // the resource.
  if (!resourceOnly && engine::FileUtils::readWholeFile(getWritablePath() + name, bytes)) return bytes;
  const auto data = engine::FileUtils::getInstance().getDataFromFile(name);
  return std::string(data.begin(), data.end());
}

std::string WritableFolder::getStringFromFile(const std::string& name, bool resourceOnly) {
  return readDataFromFile(name, resourceOnly);
}

bool WritableFolder::writeDataToFile(const std::string& bytes, const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("WritableFolder: refused to write \"%s\": not a plain file name", name.c_str());
    return false;
  }
  return writeDataToPath(bytes, getWritablePath() + name);
}

// Takes a full path and does not check it; callers build it from a name that passed
// isSafeFileName.
bool WritableFolder::writeDataToPath(const std::string& bytes, const std::string& path, unsigned permissions) {
  std::string error;
  if (engine::OutputFile::writeWhole(path, bytes, error, permissions)) return true;
  engine::logError("WritableFolder: %s; the previous file is kept", error.c_str());
  return false;
}

bool WritableFolder::writeStringToFile(const std::string& text, const std::string& name) {
  // Refusing empty text keeps an existing file from being emptied through this call;
  // writeDataToFile has no such check.
  if (text.empty()) return false;
  return writeDataToFile(text, name);
}

// A null dictionary is written as an empty property list, since createPlistString prints an empty
// dict for it. When enciphering yields nothing, the existing file is left alone.
bool WritableFolder::writeDictionaryToEncryptedFile(const engine::Dictionary* dictionary, const std::string& name) {
  const std::string stored = KestroCrypto::encryptString(PlistWriter::createPlistString(dictionary));
  if (stored.empty()) {
    engine::logError("WritableFolder: nothing to write to %s", name.c_str());
    return false;
  }
  return writeDataToFile(stored, name);
}

engine::Dictionary* WritableFolder::createDictionaryFromEncryptedFile(const std::string& name, bool resourceOnly) {
  // Read, decipher, then parse: each step its own, and none calls back into this store.
  const std::string stored = readDataFromFile(name, resourceOnly);
  if (stored.empty()) return nullptr;
  const std::string plain = KestroCrypto::decrypt(stored, name);
  if (plain.empty()) return nullptr;
  return engine::PlistReader::dictionaryWithContentsOfData(plain, name);
}

namespace {

// Missing means no entry was found at the path; Damaged means there is one, but reading,
// deciphering or parsing it failed.
enum class Stored { Missing, Whole, Damaged };

// Reads and checks one enciphered property-list file that must be whole.
Stored readWholeDictionary(const std::string& path, const std::string& label, engine::Dictionary*& dictionary,
                           std::string* bytes = nullptr) {
  dictionary = nullptr;
  struct stat info {};
  // lstat looks at the entry itself, so a link whose target is gone goes on to the read instead of
  // counting as Missing.
  if (::lstat(path.c_str(), &info) != 0) return Stored::Missing;
  std::string stored, plain;
  if (!engine::FileUtils::readWholeFile(path, stored)) return Stored::Damaged;
  if (!KestroCrypto::decryptWhole(stored, plain, label)) return Stored::Damaged;
  dictionary = engine::PlistReader::dictionaryWithContentsOfData(plain, label);
  if (!dictionary) return Stored::Damaged;
  // Handed over only after every check has passed, so the caller's bytes stay untouched unless the
  // result is Whole.
  if (bytes) *bytes = std::move(stored);
  return Stored::Whole;
}

}  // namespace

// Tries the current file, then the backup, then the shipped resource. The flags tell the caller
// why the dictionary is null or where it came from.
WritableFolder::WholeDictionaryLoad WritableFolder::loadWholeEncryptedDictionaryWithBackup(const std::string& name) {
  WholeDictionaryLoad load;
  if (!isSafeFileName(name)) {
    engine::logError("WritableFolder: refused to read \"%s\": not a plain file name", name.c_str());
    return load;
  }
  const std::string folder = getWritablePath();
  const Stored current = readWholeDictionary(folder + name, name, load.dictionary);
  if (current == Stored::Whole) return load;
  load.currentDamaged = current == Stored::Damaged;
  const std::string backupName = name + kBackupSuffix;
  const Stored backup = readWholeDictionary(folder + backupName, backupName, load.dictionary);
  load.backupDamaged = backup == Stored::Damaged;
  if (backup == Stored::Whole) {
    load.fromBackup = true;
    engine::logError("WritableFolder: %s is %s; loaded the last good save %s", name.c_str(),
                     load.currentDamaged ? "damaged" : "missing", backupName.c_str());
    return load;
  }
  // A damaged save ends the search here with a null dictionary, so that shipped starting data does
  // not pass for the player's progress.
  if (load.currentDamaged || load.backupDamaged) return load;
  // Nothing written yet: a player file shipped among the resources, checked the same way.
  const std::string shipped = engine::FileUtils::getInstance().getStringFromFile(name);
  std::string plain;
  // A shipped file that fails this check leaves the dictionary null and both damage flags false,
  // the same as finding nothing.
  if (!shipped.empty() && KestroCrypto::decryptWhole(shipped, plain, name)) {
    load.dictionary = engine::PlistReader::dictionaryWithContentsOfData(plain, name);
  }
  return load;
}

// The new bytes are prepared first, so a failure there touches neither file. Saving A, B, then C
// leaves C current and B as backup; if B was damaged on disk before C was saved, the backup stays
// A.
bool WritableFolder::writeDictionaryToEncryptedFileKeepingBackup(const engine::Dictionary* dictionary,
                                                                 const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("WritableFolder: refused to write \"%s\": not a plain file name", name.c_str());
    return false;
  }
  const std::string stored = KestroCrypto::encryptString(PlistWriter::createPlistString(dictionary));
  if (stored.empty()) {
    engine::logError("WritableFolder: nothing to write to %s", name.c_str());
    return false;
  }
  const std::string path = getWritablePath() + name;
  // Only a whole current file becomes the backup; a damaged one never replaces the last good save.
  engine::Dictionary* previous = nullptr;
  std::string previousBytes;
  // The backup gets the stored bytes just as they were read, without enciphering them again.
  if (readWholeDictionary(path, name, previous, &previousBytes) == Stored::Whole &&
      !writeDataToPath(previousBytes, path + kBackupSuffix))
    engine::logError("WritableFolder: the last good save of %s could not be kept; saving anyway", name.c_str());
  // The result speaks for the current file alone; a backup that could not be written is only
  // logged.
  return writeDataToPath(stored, path);
}

// Reads plain, unenciphered property lists. A writable copy that is absent, empty or does not
// parse gives way to the resource.
engine::Dictionary* WritableFolder::createDictionaryFromFile(const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("WritableFolder: refused to read \"%s\": not a plain file name", name.c_str());
    return nullptr;
  }
  const std::string writable = getWritablePath() + name;
  struct stat info {};
  std::string xml;
  if (::stat(writable.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      engine::FileUtils::readWholeFile(writable, xml) && !xml.empty()) {
    if (auto* dictionary = engine::PlistReader::dictionaryWithContentsOfData(xml, writable)) return dictionary;
  }
  if (!engine::FileUtils::getInstance().isFileExist(name)) return nullptr;
  return engine::PlistReader::dictionaryWithContentsOfFile(name);
}
