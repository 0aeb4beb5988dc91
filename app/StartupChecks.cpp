/*
 * Looks for what would stop the game before it starts, in the file system, the search paths and
 * the environment. The checks are independent and share no state, but the configuration check
 * needs the search paths set first, and the folder check may create the folder it is asked about.
 */
#include "app/StartupChecks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    std::error_code error;
    // With the error code a failed lookup does not throw; it counts as a missing folder.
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
  if (!dataFolder.empty() && std::filesystem::is_regular_file(
                                 std::filesystem::path(dataFolder) / GameConfigDataManager::kPlainFileName, error))
    return {};
  std::string where;
  // Folders "a" and "b" are listed as "a, b".
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  return std::string("no game configuration (") + GameConfigDataManager::kEncryptedFileName + " or " +
         GameConfigDataManager::kPlainFileName + ") in the asset folder" + (folders.size() > 1 ? "s " : " ") + where +
         "; --demo shows the engine demo instead";
}

std::string checkDisplay() {
  if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER")) return {};
  return "there is no display. Try --headless, or --screenshot FILE, which renders offscreen.";
}

std::string shortenedPath(const std::string& path) {
  constexpr std::size_t kEnds = 60;
  // 123 characters are returned whole, as cutting would not make them shorter; 124 become 60,
  // three dots and 60.
  if (path.size() <= 2 * kEnds + 3) return path;
  return path.substr(0, kEnds) + "..." + path.substr(path.size() - kEnds);
}

std::string checkWritableFolder(const std::string& folder, const std::string& what) {
  std::error_code made;
  // A failure here is not final, since opening the folder decides. It is kept because it says why
  // a missing folder could not be made.
  std::filesystem::create_directories(folder, made);
  const auto problem = [&](int why) {
    return "cannot use " + shortenedPath(folder) + " as " + what + ": " +
           (why == ENOENT && made ? made.message() : std::string(std::strerror(why)));
  };
  // Opened, not asked about: a link loop, an over-long name and a missing folder all end here.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return problem(errno);
  ::close(fd);
  // Creating files in a folder takes the right to enter it as well as to write.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return problem(errno);
  return {};
}
