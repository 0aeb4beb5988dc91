/*
 * Checks how named files are stored in and read from the player data folder, which lies inside the
 * writable folder set by the fixture. Reads prefer the writable copy and fall back to the resource
 * folder unless the caller asks for the resource itself. Writes go through a temporary file that
 * takes the place of the old one, so a failed write leaves the previous content. Each test starts
 * with fresh temporary folders, and failures are recognised by a false or empty result together
 * with a captured log line.
 */
#include "data/WritableFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using kestro::test::DataFixture;

class WritableFolderTest : public DataFixture {};

// Asking for the path is enough to create the folder. The mask 0777 keeps just the permission
// bits, which must give access to the owner and to nobody else.
TEST_F(WritableFolderTest, WritableFolderIsCreatedOwnerOnly) {
  const std::string folder = WritableFolder::getWritablePath();
  EXPECT_EQ(folder, writable.str() + "TrundlewindPlayerData/");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The flag of the read functions decides the source: false looks in the writable folder first,
// true goes to the resource even when a writable copy exists. A file found nowhere reads as an
// empty text, so callers cannot tell it from an empty file.
TEST_F(WritableFolderTest, WritableCopyShadowsTheResource) {
  resources.write("ghost", "from resources");
  EXPECT_EQ(WritableFolder::readDataFromFile("ghost", false), "from resources");
  ASSERT_TRUE(WritableFolder::writeStringToFile("written", "ghost"));
  EXPECT_EQ(WritableFolder::readDataFromFile("ghost", false), "written");
  EXPECT_EQ(WritableFolder::readDataFromFile("ghost", true), "from resources");
  EXPECT_EQ(WritableFolder::getStringFromFile("missing", false), "");
}

TEST_F(WritableFolderTest, WritesReplaceWholeFilesAndLeaveNoTemporary) {
  // The length is given because the text holds a zero byte; without it the string would end after
  // "a".
  const std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(WritableFolder::writeDataToFile(binary, "blob"));
  ASSERT_TRUE(WritableFolder::writeDataToFile("x", "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), "x");
  ASSERT_TRUE(WritableFolder::writeDataToFile(binary, "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), binary);
  // Content is first written under the name with ".partial" added, and that file must be gone
  // after a successful write.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("blob.partial")));

  // Writing an empty text is refused: it creates no file, and below it leaves the existing "blob"
  // as it was.
  EXPECT_FALSE(WritableFolder::writeStringToFile("", "empty"));
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("empty")));
  EXPECT_FALSE(WritableFolder::writeStringToFile("", "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), binary);
}

TEST_F(WritableFolderTest, FailedWritesAreLoggedAndKeepThePreviousFile) {
  // A folder in the file's place cannot be replaced by a rename.
  std::filesystem::create_directories(writable.path() / dataFile("stats"));
  EXPECT_FALSE(WritableFolder::writeDataToFile("new", "stats"));
  EXPECT_TRUE(loggedContaining("stats"));
  EXPECT_TRUE(std::filesystem::is_directory(writable.path() / dataFile("stats")));
  // The temporary file has to be removed on failure too, or it would stay behind in the data
  // folder.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("stats.partial")));

  logged.clear();
  EXPECT_FALSE(WritableFolder::writeDataToPath("x", writable.str() + "no/such/folder/file"));
  EXPECT_TRUE(loggedContaining("no/such/folder/file"));
}

// A name must be a single plain file name. Separators, "." and "..", and the empty name are
// refused for reading as well as writing, each with a log line; the log is cleared per name so
// that each one has to produce its own.
TEST_F(WritableFolderTest, NamesCannotLeaveTheDataFolder) {
  for (const char* name : {"../escape", "a/b", "..", ".", ""}) {
    logged.clear();
    EXPECT_FALSE(WritableFolder::writeDataToFile("x", name)) << name;
    EXPECT_EQ(WritableFolder::readDataFromFile(name, false), "") << name;
    EXPECT_FALSE(logged.empty()) << name;
  }
  // The place "../escape" would reach, one level above the data folder.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / "escape"));
}

TEST_F(WritableFolderTest, EncryptedDictionaryFilesRoundTrip) {
  auto* root = engine::Dictionary::create();
  root->setObject(engine::String::create("10"), "levelCountLocation_0");
  ASSERT_TRUE(WritableFolder::writeDictionaryToEncryptedFile(root, "saved"));
  EXPECT_EQ(writable.read(dataFile("saved")).find("<plist"), std::string::npos) << "stored enciphered";

  auto* back = WritableFolder::createDictionaryFromEncryptedFile("saved", false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->valueForKey("levelCountLocation_0")->getString(), "10");
  // With the flag set only the resource folder counts, and nothing was put there, so the result is
  // null although the file exists in the data folder.
  EXPECT_EQ(WritableFolder::createDictionaryFromEncryptedFile("saved", true), nullptr) << "not a resource";
}

// The same file name is read in four states: resource only, both, both with a damaged writable
// copy, and neither. A writable copy that does not parse counts as absent instead of hiding the
// resource, and null comes back when no source is left.
TEST_F(WritableFolderTest, PlainDictionaryFromTheWritableFolderThenTheResource) {
  const auto plist = [](const char* value) {
    return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>from</key><string>") + value +
           "</string></dict></plist>";
  };
  resources.write("config.plist", plist("resource"));
  EXPECT_EQ(WritableFolder::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "resource");
  writable.write(dataFile("config.plist"), plist("writable"));
  EXPECT_EQ(WritableFolder::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "writable");
  writable.write(dataFile("config.plist"), "<plist><dict>");  // damaged: the resource is used
  EXPECT_EQ(WritableFolder::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "resource");
  EXPECT_EQ(WritableFolder::createDictionaryFromFile("absent.plist"), nullptr);
}

TEST_F(WritableFolderTest, ARelativeWritableFolderKeepsItsOwnFiles) {
  const auto plist = [](const char* value) {
    return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>from</key><string>") + value +
           "</string></dict></plist>";
  };
  resources.write("config.plist", plist("resource"));
  // As with --data mydata: the writable folder is relative to the working folder.
  const auto previous = std::filesystem::current_path();
  // The relative path set next is resolved against the working folder, so this has to point at the
  // temporary folder while the file is read. The fixture's TearDown restores the writable path but
  // not the working folder.
  std::filesystem::current_path(writable.path());
  engine::FileUtils::getInstance().setWritablePath("relative/");
  // This write goes through the temporary folder's own path, so the file lands where "relative/"
  // leads from the new working folder.
  writable.write("relative/" + dataFile("config.plist"), plist("writable"));
  engine::RefPtr<engine::Dictionary> read = WritableFolder::createDictionaryFromFile("config.plist");
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // keep later tests in a folder that is about to be deleted.
  std::filesystem::current_path(previous);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->valueForKey("from")->getString(), "writable") << "not the resource of the same name";
}

}  // namespace
