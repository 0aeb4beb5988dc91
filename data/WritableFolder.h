#pragma once

#include <string>

namespace engine {
class Dictionary;
}

// Every access to the writable data folder: whole files written through engine::OutputFile, the
// enciphered property lists, and the player's file kept with a backup. Holds no state.
class WritableFolder final {
public:
  static constexpr const char* kDataFolderName = "TrundlewindPlayerData/";

  WritableFolder() = delete;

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
