#pragma once

#include <string>
#include <vector>

#include "data/NumberString.h"

namespace engine {
class Dictionary;
class Label;
class Sprite;
}  // namespace engine

// Static text helpers and every access to the writable data folder. Holds no state.
class KestroGameUtility final {
public:
  static constexpr const char* kDataFolderName = "TrundlewindPlayerData/";

  KestroGameUtility() = delete;

  // printf-style into a 1024-byte buffer: at most 1023 characters, longer output is cut.
  static std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static std::string appendTextToString(const std::string& text, const std::string& tail);
  // Replaces every occurrence, searching again from the start after each one. When `to` contains
  // `from` that search would never end, so each original occurrence is replaced once instead.
  static void replace(std::string& text, const std::string& from, const std::string& to);
  // The same, stopping (false, logged) once the text would pass maxLength bytes.
  static bool replace(std::string& text, const std::string& from, const std::string& to, std::size_t maxLength);
  // Pieces between delimiters; empty pieces are dropped.
  static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
  // Runs of characters other than blank and tab; a text of two characters or fewer gives none.
  static std::vector<std::string> splitByWhiteSpace(const std::string& text);
  // 1234567 -> "1,234,567" (or "$1,234,567"); text that is not a number reads as 0.
  static std::string getCashFormattedStringForNumberString(NumberString value, bool withDollarSign);

  // A bitmap-font label from "<font>.fnt" ("<font>-hd.fnt" above content scale 1.1), left aligned;
  // null (the engine logs why) when the font cannot be used.
  static engine::Label* createBMFLabel(const std::string& text, const std::string& fontName = "whiteFont");
  // Uniform scale to 0.6 of the window width, centred, top edge 1.5 % of the window height below the top.
  static void positionTitleSprite(engine::Sprite* sprite);
  // Both scales so the sprite is fraction of the window height tall.
  static void scaleSpriteToPercentageOfScreenHeight(engine::Sprite* sprite, float fraction);

  // The writable data folder with its trailing slash, created if missing.
  static std::string getWritablePath();
  // Creates the folder (owner-only) when there is no entry of that name; anything else is left alone.
  static void makeDirectoryIfItDoesNotExist(const std::string& path);
  // True for a plain name that stays inside the data folder.
  static bool isSafeFileName(const std::string& name);

  // The whole file: the writable copy first unless resourceOnly, then the resource; empty when
  // nothing was found.
  static std::string readDataFromFile(const std::string& name, bool resourceOnly);
  static std::string getStringFromFile(const std::string& name, bool resourceOnly);
  // Replaces the file as a whole: a temporary file beside it is written, flushed to disk and
  // renamed over it, so an interrupted write keeps the previous file. False (logged) on failure.
  static bool writeDataToFile(const std::string& bytes, const std::string& name);
  // The same for a full path; the player's files stay owner-only, shipped files may be wider.
  static bool writeDataToPath(const std::string& bytes, const std::string& path, unsigned permissions = 0600);
  // An empty text writes nothing and leaves any existing file.
  static bool writeStringToFile(const std::string& text, const std::string& name);

  static bool writeDictionaryToEncryptedFile(const engine::Dictionary* dictionary, const std::string& name);
  // Autoreleased root dictionary, or null.
  static engine::Dictionary* createDictionaryFromEncryptedFile(const std::string& name, bool resourceOnly);
  // The player's file must be whole, and a damaged one must not cost the player everything. It is
  // loaded only when it deciphers to one complete, checked stream that parses; every save first
  // copies the current (whole) file to NAME.backup, so the last good save is always beside it.
  static constexpr const char* kBackupSuffix = ".backup";
  struct WholeDictionaryLoad {
    engine::Dictionary* dictionary = nullptr;  // autoreleased, or null
    bool currentDamaged = false;               // the writable file is there but not whole, or not a file
    bool fromBackup = false;                   // the dictionary is the last good save
    bool backupDamaged = false;                // the backup is there but not whole, or not a file
  };
  // The writable file; when it is damaged or missing, the backup; when neither is there, the resource.
  static WholeDictionaryLoad loadWholeEncryptedDictionaryWithBackup(const std::string& name);
  static bool writeDictionaryToEncryptedFileKeepingBackup(const engine::Dictionary* dictionary,
                                                          const std::string& name);

  // The plain property list in the writable folder, else the resource through the engine's reader.
  static engine::Dictionary* createDictionaryFromFile(const std::string& name);
};
