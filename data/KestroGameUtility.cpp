/*
 * Collects text helpers, access to files in the writable data folder, and sizing of labels and
 * sprites. Functions that take a file name reject anything but a plain one before building a path,
 * while writeDataToPath takes a full path as given. Dictionaries are saved by printing them as a
 * property list, enciphering the text and replacing the file; loading runs the same steps
 * backwards. The player's file takes a stricter route, where readWholeDictionary judges both the
 * current file and its backup, for loading as well as before a save overwrites them.
 */
#include "data/KestroGameUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr std::size_t kFormatBufferBytes = 1024;

}  // namespace

std::string KestroGameUtility::stringWithFormat(const char* format, ...) {
  // Zeroed so that the result is a terminated string even if vsnprintf fails before writing
  // anything.
  char buffer[kFormatBufferBytes] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Goes through the fixed buffer, so the joined text is cut at 1023 characters and each part ends
// at its first null byte.
std::string KestroGameUtility::appendTextToString(const std::string& text, const std::string& tail) {
  return stringWithFormat("%s%s", text.c_str(), tail.c_str());
}

// Sets a growth limit and drops the result: a 1000-byte text may reach 129,536 bytes, and if it
// would pass that it is left partly rewritten.
void KestroGameUtility::replace(std::string& text, const std::string& from, const std::string& to) {
  // Rewriting can still rebuild `from` across the seams without end (ab -> bbaa on aab); no real
  // text grows anywhere near this much.
  replace(text, from, to, 64 * text.size() + 65536);
}

bool KestroGameUtility::replace(std::string& text, const std::string& from, const std::string& to,
                                std::size_t maxLength) {
  // An empty search text would match at every position; leaving the text alone counts as success.
  if (from.empty()) return true;
  if (to.find(from) != std::string::npos) {
    engine::logWarning("KestroGameUtility::replace: \"%s\" contains \"%s\"; replacing each occurrence once", to.c_str(),
                       from.c_str());
    std::string out;
    std::size_t start = 0;
    // The search resumes behind each original occurrence and never looks at inserted text: a -> aa
    // turns "aba" into "aabaa".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
      out.append(text, start, at - start);
      out.append(to);
      start = at + from.size();
      if (out.size() > maxLength) {
        engine::logError("KestroGameUtility::replace: \"%s\" -> \"%s\" passes %zu bytes; stopped", from.c_str(),
                         to.c_str(), maxLength);
        // The caller's text is still untouched here, unlike after the limit in the windowed loop
        // below, which stores its partial rewrite.
        return false;
      }
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
    return true;
  }
  // Searching again from the start after every replacement finds nothing before the last
  // replacement's position less the length of `from`: text before that is final. So the text is
  // rewritten in a small window that moves along it, the same result in linear time.
  constexpr std::size_t kWindow = 1024;
  // The longest part of an occurrence that can hang over an edge: for a three-byte search text,
  // two bytes at the window's end may be completed by the next ones read.
  const std::size_t keep = from.size() - 1;
  std::string out, work;
  std::size_t unread = 0;   // start of the part of text not yet in the window
  std::size_t restart = 0;  // in work: no occurrence starts before it
  for (;;) {
    const std::size_t at = work.find(from, restart);
    if (at == std::string::npos) {
      if (unread >= text.size()) break;
      // Nothing more in the window: everything but its last keep bytes is final.
      const std::size_t final = work.size() > keep ? work.size() - keep : 0;
      // Moves the settled part to the output; the kept tail is searched again together with the
      // next piece of text.
      out.append(work, 0, final);
      work.erase(0, final);
      restart = 0;
      const std::size_t take = std::min(kWindow, text.size() - unread);
      work.append(text, unread, take);
      unread += take;
    } else {
      work.replace(at, from.size(), to);
      // A replacement can complete an occurrence that begins up to keep bytes before it. With ab
      // -> b on "aab", the match at 1 leaves "ab"; the search restarts at 0 and the result is "b".
      restart = at > keep ? at - keep : 0;
      // Settled bytes are moved out only once more than a window of them has gathered, so the
      // erase does not shift the remainder after every replacement.
      if (restart > kWindow) {
        out.append(work, 0, restart);
        work.erase(0, restart);
        restart = 0;
      }
    }
    // The three sizes add up to the present length of the whole text. A text that is too long from
    // the start fails on the first pass, which has only filled the window, and so comes back
    // unchanged.
    if (out.size() + work.size() + (text.size() - unread) > maxLength) {
      engine::logError("KestroGameUtility::replace: \"%s\" -> \"%s\" keeps growing the text; stopped at %zu bytes",
                       from.c_str(), to.c_str(), maxLength);
      // Finished part, window and unread rest are joined in order, so the stopped text has no
      // gaps.
      out += work;
      out.append(text, unread, std::string::npos);
      text = std::move(out);
      return false;
    }
  }
  // The window holds no further occurrence and nothing is unread, so the kept tail is final too.
  out += work;
  text = std::move(out);
  return true;
}

// "a,,b" split at "," gives "a" and "b". An empty delimiter gives the whole text as one piece, or
// none if the text is empty.
std::vector<std::string> KestroGameUtility::split(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    auto at = text.find(delimiter, start);
    if (at == std::string::npos) at = text.size();
    if (at > start) pieces.push_back(text.substr(start, at - start));
    // After the last piece this passes the end of the text, which stops the loop; a delimiter at
    // the very end leaves start equal to the size, and one more round finds nothing to add.
    start = at + delimiter.size();
  }
  return pieces;
}

std::vector<std::string> KestroGameUtility::splitByWhiteSpace(const std::string& text) {
  std::vector<std::string> pieces;
  if (text.size() <= 2) return pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks bring both scans to the end with nothing between them, so no empty piece is
    // added.
    if (i > start) pieces.push_back(text.substr(start, i - start));
  }
  return pieces;
}

std::string KestroGameUtility::getCashFormattedStringForNumberString(NumberString value, bool withDollarSign) {
  const long long number = value.longLongValue();
  // Negative amounts never reach here in play; show them with a leading minus rather than
  // letting negative remainders print as "-1,-2".
  const bool negative = number < 0;
  // Negating as unsigned also works for the lowest long long, whose positive counterpart does not
  // fit the signed type.
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(number) : number;
  int digits[16];
  for (int k = 0; k < 16; ++k) {
    // Digits are stored from the ones upwards, so the index equals the number of digits to the
    // right.
    digits[k] = static_cast<int>(magnitude % 10);
    magnitude /= 10;
  }
  // Stops at index 0 even if that digit is 0, so that zero prints as "0".
  int top = 15;
  while (top > 0 && digits[top] == 0) --top;
  std::string out = negative ? "-" : "";
  if (withDollarSign) out += "$";
  out += std::to_string(digits[top]);
  for (int n = top - 1; n >= 0; --n) {
    // A comma goes before a digit that starts a group of three. For 1234567 top is 6: "1" is
    // written first, then commas before indexes 5 and 2 give "1,234,567".
    if (n % 3 == 2) out += ",";
    out += std::to_string(digits[n]);
  }
  return out;
}

// Checks for the folder on every call, so callers can append a name directly. If creating it
// fails, that is logged and the path is returned all the same; the later file access then fails.
std::string KestroGameUtility::getWritablePath() {
  std::string path = engine::FileUtils::getInstance().getWritablePath() + kDataFolderName;
  makeDirectoryIfItDoesNotExist(path);
  return path;
}

void KestroGameUtility::makeDirectoryIfItDoesNotExist(const std::string& path) {
  struct stat info {};
  // Only a missing entry leads to creation; any other stat error returns silently.
  if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return;
  // EEXIST means someone else created the entry after the stat, which is no failure.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    engine::logError("KestroGameUtility: cannot create the folder %s: %s", path.c_str(), std::strerror(errno));
}

// Without a slash only ".." could lead out of the folder and "." names the folder itself. A null
// byte is refused because a C path would end there and name another file than the one checked.
bool KestroGameUtility::isSafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string KestroGameUtility::readDataFromFile(const std::string& name, bool resourceOnly) {
  if (!isSafeFileName(name)) {
    engine::logError("KestroGameUtility: refused to read \"%s\": not a plain file name", name.c_str());
    return {};
  }
  std::string bytes;
  // A successful read of the writable copy settles it, even if the file is empty; the resource is
  // used only when that read fails or resourceOnly is set.
  if (!resourceOnly && engine::FileUtils::readWholeFile(getWritablePath() + name, bytes)) return bytes;
  const auto data = engine::FileUtils::getInstance().getDataFromFile(name);
  return std::string(data.begin(), data.end());
}

std::string KestroGameUtility::getStringFromFile(const std::string& name, bool resourceOnly) {
  return readDataFromFile(name, resourceOnly);
}

bool KestroGameUtility::writeDataToFile(const std::string& bytes, const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("KestroGameUtility: refused to write \"%s\": not a plain file name", name.c_str());
    return false;
  }
  return writeDataToPath(bytes, getWritablePath() + name);
}

// Does not check the path; callers that start from a name do that first.
bool KestroGameUtility::writeDataToPath(const std::string& bytes, const std::string& path, unsigned permissions) {
  std::string error;
  if (engine::OutputFile::writeWhole(path, bytes, error, permissions)) return true;
  engine::logError("KestroGameUtility: %s; the previous file is kept", error.c_str());
  return false;
}

bool KestroGameUtility::writeStringToFile(const std::string& text, const std::string& name) {
  if (text.empty()) return false;
  return writeDataToFile(text, name);
}

bool KestroGameUtility::writeDictionaryToEncryptedFile(const engine::Dictionary* dictionary, const std::string& name) {
  const std::string stored = KestroCrypto::encryptString(PlistWriter::createPlistString(dictionary));
  // An empty result is refused here so that it cannot replace an existing file with nothing.
  if (stored.empty()) {
    engine::logError("KestroGameUtility: nothing to write to %s", name.c_str());
    return false;
  }
  return writeDataToFile(stored, name);
}

engine::Dictionary* KestroGameUtility::createDictionaryFromEncryptedFile(const std::string& name, bool resourceOnly) {
  // Read, decipher, then parse: each step its own, and none calls back into this store.
  const std::string stored = readDataFromFile(name, resourceOnly);
  if (stored.empty()) return nullptr;
  // Completeness is not tested here; files that must be whole go through
  // loadWholeEncryptedDictionaryWithBackup instead.
  const std::string plain = KestroCrypto::decrypt(stored, name);
  if (plain.empty()) return nullptr;
  return engine::PlistReader::dictionaryWithContentsOfData(plain, name);
}

namespace {

// Missing means lstat found no entry; Damaged covers an entry that cannot be read, is not one
// whole stream or does not parse. The loader falls back to the shipped resource only when both
// files are Missing.
enum class Stored { Missing, Whole, Damaged };

// Reads and checks one enciphered property-list file that must be whole.
Stored readWholeDictionary(const std::string& path, const std::string& label, engine::Dictionary*& dictionary,
                           std::string* bytes = nullptr) {
  dictionary = nullptr;
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone counts as present and ends up
  // Damaged, not Missing.
  if (::lstat(path.c_str(), &info) != 0) return Stored::Missing;
  std::string stored, plain;
  if (!engine::FileUtils::readWholeFile(path, stored)) return Stored::Damaged;
  if (!KestroCrypto::decryptWhole(stored, plain, label)) return Stored::Damaged;
  dictionary = engine::PlistReader::dictionaryWithContentsOfData(plain, label);
  if (!dictionary) return Stored::Damaged;
  // Hands over the enciphered bytes as stored, so a backup is an exact copy and not a new
  // encoding.
  if (bytes) *bytes = std::move(stored);
  return Stored::Whole;
}

}  // namespace

KestroGameUtility::WholeDictionaryLoad KestroGameUtility::loadWholeEncryptedDictionaryWithBackup(
    const std::string& name) {
  WholeDictionaryLoad load;
  if (!isSafeFileName(name)) {
    engine::logError("KestroGameUtility: refused to read \"%s\": not a plain file name", name.c_str());
    // A refused name gives a null dictionary with every flag false, the same as when nothing was
    // found.
    return load;
  }
  const std::string folder = getWritablePath();
  // Each attempt first sets load.dictionary to null, so a failed one leaves no earlier result
  // behind.
  const Stored current = readWholeDictionary(folder + name, name, load.dictionary);
  if (current == Stored::Whole) return load;
  load.currentDamaged = current == Stored::Damaged;
  const std::string backupName = name + kBackupSuffix;
  const Stored backup = readWholeDictionary(folder + backupName, backupName, load.dictionary);
  load.backupDamaged = backup == Stored::Damaged;
  if (backup == Stored::Whole) {
    load.fromBackup = true;
    engine::logError("KestroGameUtility: %s is %s; loaded the last good save %s", name.c_str(),
                     load.currentDamaged ? "damaged" : "missing", backupName.c_str());
    return load;
  }
  // With a damaged file present the shipped resource is not used: the caller gets null and the
  // flags, and can tell lost progress from a first start.
  if (load.currentDamaged || load.backupDamaged) return load;
  // Nothing written yet: a player file shipped among the resources, checked the same way.
  const std::string shipped = engine::FileUtils::getInstance().getStringFromFile(name);
  std::string plain;
  if (!shipped.empty() && KestroCrypto::decryptWhole(shipped, plain, name)) {
    load.dictionary = engine::PlistReader::dictionaryWithContentsOfData(plain, name);
  }
  return load;
}

// The new bytes are prepared before any file is touched, so a failure there changes nothing. The
// current file is then copied to the backup and only afterwards replaced; an interruption between
// the two writes leaves the previous save in both places.
bool KestroGameUtility::writeDictionaryToEncryptedFileKeepingBackup(const engine::Dictionary* dictionary,
                                                                    const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("KestroGameUtility: refused to write \"%s\": not a plain file name", name.c_str());
    return false;
  }
  const std::string stored = KestroCrypto::encryptString(PlistWriter::createPlistString(dictionary));
  if (stored.empty()) {
    engine::logError("KestroGameUtility: nothing to write to %s", name.c_str());
    return false;
  }
  const std::string path = getWritablePath() + name;
  // Only a whole current file becomes the backup; a damaged one never replaces the last good save.
  engine::Dictionary* previous = nullptr;
  std::string previousBytes;
  // The parsed dictionary serves only as proof that the file is whole; the bytes are what gets
  // copied. If the copy fails, the save still goes ahead.
  if (readWholeDictionary(path, name, previous, &previousBytes) == Stored::Whole &&
      !writeDataToPath(previousBytes, path + kBackupSuffix))
    engine::logError("KestroGameUtility: the last good save of %s could not be kept; saving anyway", name.c_str());
  return writeDataToPath(stored, path);
}

engine::Dictionary* KestroGameUtility::createDictionaryFromFile(const std::string& name) {
  if (!isSafeFileName(name)) {
    engine::logError("KestroGameUtility: refused to read \"%s\": not a plain file name", name.c_str());
    return nullptr;
  }
  const std::string writable = getWritablePath() + name;
  struct stat info {};
  std::string xml;
  // The regular-file test keeps folders and devices from being read as a property list.
  if (::stat(writable.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      engine::FileUtils::readWholeFile(writable, xml) && !xml.empty()) {
    // A writable copy that does not parse is passed over, and the resource gets its turn.
    if (auto* dictionary = engine::PlistReader::dictionaryWithContentsOfData(xml, writable)) return dictionary;
  }
  if (!engine::FileUtils::getInstance().isFileExist(name)) return nullptr;
  return engine::PlistReader::dictionaryWithContentsOfFile(name);
}

engine::Label* KestroGameUtility::createBMFLabel(const std::string& text, const std::string& fontName) {
  // The comparison is strict: a factor of 1.0 takes the plain font, 2.0 the "-hd" one.
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  return engine::Label::createWithBMFont(fontName + (hd ? "-hd.fnt" : ".fnt"), text);
}

void KestroGameUtility::positionTitleSprite(engine::Sprite* sprite) {
  if (!sprite) return;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const float width = sprite->getContentSize().width;
  // A picture without size keeps its scale rather than becoming infinitely large.
  const float scale = width > 0 ? 0.6f * win.width / width : sprite->getScaleX();
  sprite->setScale(scale);
  // In a 1000 x 500 window a 300 x 100 sprite gets scale 2; its centre goes to y = 500 - 100 - 7.5
  // = 392.5, which puts the top edge at 492.5.
  sprite->setPosition(win.width * 0.5f,
                      win.height - sprite->getContentSize().height * 0.5f * scale - 0.015f * win.height);
}

void KestroGameUtility::scaleSpriteToPercentageOfScreenHeight(engine::Sprite* sprite, float fraction) {
  if (!sprite) return;
  const float height = sprite->getContentSize().height;
  // Written as a negation so that a NaN height is turned away like zero; the sprite then keeps its
  // scale.
  if (!(height > 0)) return;
  // A sprite 100 high with fraction 0.25 in a window 800 high gets scale 2 and stands 200 tall.
  sprite->setScale(fraction * engine::Director::getInstance().getWinSize().height / height);
}
