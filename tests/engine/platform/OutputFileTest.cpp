/*
 * Runs engine::OutputFile against real files in a temporary folder and checks both what it reports
 * and what the folder holds afterwards. One path hands over a whole text through writeWhole; the
 * other opens a target, prints to it in steps and ends with commit. On either path the target must
 * hold its previous bytes or the complete new ones, links must survive being written through, and
 * the listing from entries must show no extra file. The full-disk test is skipped where its small
 * disk cannot be mounted.
 */
#include "engine/platform/OutputFile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"
#include "support/TinyDisk.h"

namespace fs = std::filesystem;

namespace {

// The entries of a folder, for "nothing was left behind".
std::vector<std::string> entries(const fs::path& folder) {
  // directory_iterator yields names in no set order, so they are sorted before a comparison with a
  // list.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFileTest, WritesARegularFileWholeOrRefusesWhatIsNotOne) {
  kestro::test::TempDir dir;
  const fs::path root = dir.path();
  dir.write("old", "previous");
  dir.write("target", "previous");
  fs::create_directory(root / "folder");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink("target", root / "link");
  fs::create_symlink("made-through-link", root / "dangling");
  fs::create_symlink("fifo", root / "link-to-fifo");
  fs::create_symlink("loop-b", root / "loop-a");
  fs::create_symlink("loop-a", root / "loop-b");
  // A device node of the test's own (as root only); it is never opened, only looked at.
  const bool device = ::mknod((root / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

  struct Case {
    const char* name;
    const char* refusal;  // null: written
  };
  const Case cases[] = {
      {"new", nullptr},
      {"old", nullptr},
      {"link", nullptr},      // through to "target"
      {"dangling", nullptr},  // makes "made-through-link"
      {"folder", "it is a folder"},
      {"fifo", "it is a FIFO"},
      {"link-to-fifo", "it is a FIFO"},
      {"loop-a", "its links go round in a loop"},
      {"no-such-folder/file", "there is no folder"},
      {"device", "it is a device"},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "device" && !device) continue;
    const std::string path = (root / c.name).string();
    std::string error;
    const bool written = engine::OutputFile::writeWhole(path, "fresh", error);
    if (!c.refusal) {
      EXPECT_TRUE(written) << c.name << ": " << error;
      // The checks below are for refusals only; HasSubstr cannot be built from the null refusal of
      // a case that was written.
      continue;
    }
    EXPECT_FALSE(written) << c.name;
    EXPECT_THAT(error, testing::StartsWith("cannot write " + path + ": ")) << c.name;
    EXPECT_THAT(error, testing::HasSubstr(c.refusal)) << c.name;
  }
  EXPECT_EQ(dir.read("new"), "fresh");
  EXPECT_EQ(dir.read("old"), "fresh");
  EXPECT_EQ(dir.read("target"), "fresh");
  EXPECT_TRUE(fs::is_symlink(root / "link")) << "the link stays; its target is replaced";
  EXPECT_EQ(dir.read("made-through-link"), "fresh");
  EXPECT_TRUE(fs::is_fifo(root / "fifo"));
  EXPECT_TRUE(fs::is_directory(root / "folder"));
  EXPECT_TRUE(fs::is_empty(root / "folder"));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(root / "device"));
  }
  // "no-such-folder" is not in the list: a refused write must not create the parent folder either.
  std::vector<std::string> expected = {"dangling",     "fifo",   "folder", "link",
                                       "link-to-fifo", "loop-a", "loop-b", "made-through-link",
                                       "new",          "old",    "target"};
  if (device) expected.push_back("device");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(root), expected) << "no temporary file is left behind";
}

// A plain name and a link beside it, as a player types them in the folder they are in.
TEST(OutputFileTest, NamesWithoutAFolderAreInTheWorkingFolder) {
  kestro::test::TempDir dir;
  fs::create_symlink("shot.png", dir.path() / "latest.png");
  // The working folder belongs to the whole process, so it is saved here and put back before the
  // results are read.
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  std::string error;
  // EXPECT and not ASSERT: an ASSERT would return before the working folder is restored, and later
  // tests would run in this one.
  EXPECT_TRUE(engine::OutputFile::writeWhole("latest.png", "picture", error)) << error;
  EXPECT_TRUE(engine::OutputFile::writeWhole("notes", "text", error)) << error;
  fs::current_path(was);
  EXPECT_EQ(dir.read("shot.png"), "picture");
  EXPECT_EQ(dir.read("notes"), "text");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "latest.png"));
}

TEST(OutputFileTest, StreamedLinesReplaceTheTargetOnlyOnCommit) {
  kestro::test::TempDir dir;
  dir.write("trace", "previous");
  const std::string path = (dir.path() / "trace").string();
  {
    engine::OutputFile file;
    ASSERT_TRUE(file.open(path)) << file.getError();
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(file.print("{\"frame\":%d}\n", i));
    EXPECT_EQ(dir.read("trace"), "previous") << "nothing replaced before the commit";
    // A second writer of the same name has a temporary file of its own.
    engine::OutputFile other;
    ASSERT_TRUE(other.open(path));
    ASSERT_TRUE(other.write("other\n"));
    ASSERT_TRUE(file.commit()) << file.getError();
  }  // `other` goes without a commit
  // Read once `other` is gone: dropping the uncommitted writer must neither touch the committed
  // text nor leave its temporary file in the folder.
  const std::string text = dir.read("trace");
  EXPECT_EQ(text.substr(0, 12), "{\"frame\":0}\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20000);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"trace"});
}

TEST(OutputFileTest, AFullDiskFailsTheCommitAndKeepsThePreviousFile) {
  kestro::test::TempDir dir;
  // Declared after dir, so it is destroyed before the folder it sits in.
  kestro::test::TinyDisk disk(dir.path() / "disk", 16 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string path = (disk.path() / "out").string();
  std::string error;
  ASSERT_TRUE(engine::OutputFile::writeWhole(path, "previous", error)) << error;

  engine::OutputFile file;
  ASSERT_TRUE(file.open(path)) << file.getError();
  bool wrote = true;
  // Each line is 100 digits and a newline, so 2000 lines make 202,000 bytes against a disk of
  // 16,384; the loop stops at the first print that fails.
  for (int i = 0; i < 2000 && wrote; ++i) wrote = file.print("%0100d\n", i);  // 200 KB
  // Buffering may hide the lack of space until the commit, so the failure may come from either
  // call. When a print has already failed, commit is not reached here.
  EXPECT_FALSE(wrote && file.commit());
  EXPECT_THAT(file.getError(), testing::StartsWith("cannot write " + path + ": "));
  EXPECT_THAT(file.getError(), testing::HasSubstr("No space left on device"));
  EXPECT_FALSE(file.commit()) << "a failed output stays failed";

  std::string bytes;
  ASSERT_TRUE(engine::FileUtils::readWholeFile(path, bytes));
  EXPECT_EQ(bytes, "previous");
  // `file` is still alive at this point, so the temporary file must go when the output fails, not
  // only when the object is destroyed.
  EXPECT_EQ(entries(disk.path()), std::vector<std::string>{"out"});
}

}  // namespace
