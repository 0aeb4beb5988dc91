/*
 * Checks how FileUtils finds a file by name through its search paths and how it reads the content.
 * FileUtils is a single object for the whole process, so the fixture saves its search paths and
 * writable path before each test and restores them afterwards. In between, the tests point them at
 * temporary folders of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = files().getSearchPaths();
    savedWritable_ = files().getWritablePath();
  }
  void TearDown() override {
    files().setSearchPaths(saved_);
    files().setWritablePath(savedWritable_);
  }
  static FileUtils& files() { return FileUtils::getInstance(); }
  std::vector<std::string> saved_;
  std::string savedWritable_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
  kestro::test::TempDir first, second;
  second.write("a.txt", "second");
  second.write("b.txt", "only second");
  first.write("a.txt", "first");
  // a.txt exists in both folders and the first one wins; b.txt is missing there, so the search
  // goes on to the second.
  files().setSearchPaths({first.path().string(), second.path().string()});
  EXPECT_EQ(files().getStringFromFile("a.txt"), "first");
  EXPECT_EQ(files().getStringFromFile("b.txt"), "only second");
  EXPECT_EQ(files().fullPathForFilename("b.txt"), second.str() + "b.txt");
  EXPECT_EQ(files().fullPathForFilename("missing.txt"), "");
  EXPECT_TRUE(files().getDataFromFile("missing.txt").empty());
}

// What was found through a relative folder can be looked up again (a sprite sheet finds its
// picture by the path the sheet was found at).
TEST_F(FileUtilsTest, AFileFoundThroughARelativeFolderIsFoundAgain) {
  kestro::test::TempDir dir;
  dir.write("sheet.plist", "frames");
  const std::string relative = std::filesystem::relative(dir.path()).string();
  // A condition of the test, not its subject: with an absolute path the lookup below would prove
  // nothing about relative folders.
  ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
  files().setSearchPaths({relative});
  const std::string found = files().fullPathForFilename("sheet.plist");
  ASSERT_FALSE(found.empty());
  // The found path already contains the folder. Putting the search path in front once more would
  // name a file that does not exist.
  EXPECT_EQ(files().fullPathForFilename(found), found);
  EXPECT_EQ(files().getStringFromFile(found), "frames");
}

TEST_F(FileUtilsTest, WritablePathIsASettingAndNotASearchPath) {
  kestro::test::TempDir resources, writable;
  writable.write("save.dat", "mine");
  files().setSearchPaths({resources.path().string()});
  files().setWritablePath(writable.path().string());
  EXPECT_EQ(files().getWritablePath(), writable.str());
  // The file exists, but a bare name is looked up in the search paths alone. Its full path finds
  // it.
  EXPECT_FALSE(files().isFileExist("save.dat"));
  EXPECT_TRUE(files().isFileExist(writable.str() + "save.dat"));
}

TEST_F(FileUtilsTest, ReadsBinaryBytesWhole) {
  kestro::test::TempDir dir;
  // The length is given because the constructor would otherwise stop at the zero byte: a, zero, b,
  // CR, LF and c make 6.
  std::string bytes("a\0b\r\nc", 6);
  dir.write("bin", bytes);
  files().setSearchPaths({dir.path().string()});
  EXPECT_EQ(files().getStringFromFile("bin"), bytes);
  // An empty name must not count as found merely because the search folder it is joined to exists.
  EXPECT_FALSE(files().isFileExist(""));
}

}  // namespace
