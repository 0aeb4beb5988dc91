/*
 * Looks for reasons not to start: a missing asset folder, a missing game configuration or no
 * display. Each check returns a message for the user, or an empty string to go on, and changes
 * nothing.
 */
#include "app/StartupChecks.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/GameConfigDataManager.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/FileUtils.h"

namespace {

// A variable that is set but empty counts as not set.
bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::string checkAssetFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // With an error code the query does not throw; a folder that cannot be examined is reported
    // like a missing one.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "--assets " + folder + ": there is no such folder";
  }
  return {};
}

std::string checkGameConfiguration(const std::vector<std::string>& folders, const std::string& dataFolder) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (files.isFileExist(GameConfigDataManager::kEncryptedFileName) ||
      files.isFileExist(GameConfigDataManager::kPlainFileName))
    return {};
  // The plain configuration may also sit in the data folder, where the game looks first.
  std::error_code error;
  // An empty data folder must be skipped, as the joined path would otherwise point into the
  // current directory.
  if (!dataFolder.empty() && std::filesystem::is_regular_file(
                                 std::filesystem::path(dataFolder) / GameConfigDataManager::kPlainFileName, error))
    return {};
  std::string where;
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  return std::string("no game configuration (") + GameConfigDataManager::kEncryptedFileName + " or " +
         GameConfigDataManager::kPlainFileName + ") in the asset folder" + (folders.size() > 1 ? "s " : " ") + where +
         "; --demo shows the engine demo instead";
}

std::string checkDisplay() {
  // SDL_VIDEODRIVER counts as well, because it names the video driver SDL is to use.
  if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER")) return {};
  return "there is no display. Try --headless, or --screenshot FILE, which renders offscreen.";
}
