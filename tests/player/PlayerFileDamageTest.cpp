// The player's file is outside input too: a damaged disk, a flipped bit, something placed at its
// path. Nothing of it may be loaded as if it were whole, and one damaged byte must not cost the
// player everything.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/PlistWriter.h"
#include "player/KestroPlayerDataManager.h"

namespace {

namespace fs = std::filesystem;
using kestro::test::DataFixture;

class PlayerFileDamageTest : public DataFixture {
protected:
  fs::path statsFile() const { return writable.path() / dataFile("KestroGameStats"); }
  fs::path backupFile() const { return writable.path() / dataFile("KestroGameStats.backup"); }
  int damagedCopies() const {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(statsFile().parent_path()))
      if (entry.path().filename().string().rfind("KestroGameStats.damaged-", 0) == 0) ++found;
    return found;
  }
  static std::string printed(const KestroPlayerDataManager& manager) {
    return PlistWriter::createPlistString(manager.getRootDictionary());
  }
  // A player with cash, best times, stars and preferences, saved.
  void savePlayer(long long cash) {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.setVirtualCurrencyAmount("Anonymous", cash);
    manager.setScore(65432, "0_0", false);
    manager.setScore(71234, "0_1", false);
    manager.setStarCount(3, "Anonymous", "0_0");
    manager.setGlobalPreferenceNumber(NumberString(1), "status_0_0");
    ASSERT_TRUE(manager.writeDataForAllPlayers());
  }
  static std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

TEST_F(PlayerFileDamageTest, NoSingleBitFlipLoadsAsADifferentPlayer) {
  savePlayer(185000);
  const std::string whole = readBytes(statsFile());
  std::string original;
  {
    KestroPlayerDataManager manager;
    original = printed(manager);
  }
  ASSERT_GT(whole.size(), 200u);
  int fresh = 0;
  for (std::size_t bit = 0; bit < whole.size() * 8; ++bit) {
    std::string flipped = whole;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    fs::remove_all(statsFile().parent_path());
    fs::create_directories(statsFile().parent_path());
    writeBytes(statsFile(), flipped);
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    if (printed(manager) == original) continue;
    // Anything else must be the fresh start, with the damaged file kept aside.
    ASSERT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 0) << "bit " << bit;
    long long time = 0;
    ASSERT_TRUE(manager.getScore("Anonymous", "0_0", time));
    ASSERT_EQ(time, -1) << "bit " << bit;
    ASSERT_EQ(damagedCopies(), 1) << "bit " << bit;
    ++fresh;
    engine::AutoreleasePool::getInstance().clear();
  }
  // Only the padding bits after the last deflate block carry nothing; every other flip is caught.
  EXPECT_GE(fresh, static_cast<int>(whole.size() * 8) - 7);
}

TEST_F(PlayerFileDamageTest, DamagedSaveFallsBackToTheLastGoodOneAndSaysSo) {
  savePlayer(100);
  EXPECT_FALSE(fs::exists(backupFile())) << "the first save has nothing to keep";
  savePlayer(185000);
  ASSERT_TRUE(fs::exists(backupFile()));
  EXPECT_EQ(fs::status(backupFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  std::string bytes = readBytes(statsFile());
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
  writeBytes(statsFile(), bytes);
  logged.clear();
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    EXPECT_TRUE(manager.getIsLoadedFromBackup());
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 100) << "the save before the damaged one";
    EXPECT_EQ(damagedCopies(), 1);
    EXPECT_TRUE(loggedContaining("KestroGameStats is damaged; loaded the last good save KestroGameStats.backup"));
    EXPECT_TRUE(loggedContaining("could not be read; kept it as "))
        << "and the damaged file is named where it was kept";
    manager.setVirtualCurrencyAmount("Anonymous", 250);
    ASSERT_TRUE(manager.writeDataForAllPlayers());
  }
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    EXPECT_FALSE(manager.getIsLoadedFromBackup());
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 250);
  }
  // Both damaged: the player starts fresh and is told, and both files are kept aside, where the
  // saves that follow never overwrite them.
  writeBytes(statsFile(), "not a save at all");
  writeBytes(backupFile(), "not a backup either");
  for (int save = 0; save < 2; ++save) {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    EXPECT_FALSE(manager.getIsLoadedFromBackup());
    EXPECT_EQ(manager.getIsStartedAfterDamage(), save == 0);
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 0);
    ASSERT_TRUE(manager.writeDataForAllPlayers());
  }
  EXPECT_EQ(damagedCopies(), 2);
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(statsFile().parent_path()))
    if (entry.path().filename().string().rfind("KestroGameStats.backup.damaged-", 0) == 0)
      backups.push_back(readBytes(entry.path()));
  EXPECT_EQ(backups, std::vector<std::string>{"not a backup either"});
}

TEST_F(PlayerFileDamageTest, ThingsThatAreNotFilesAreNeitherReadNorFollowed) {
  ::alarm(30);  // a read that blocks would hang the suite; fail it instead
  savePlayer(185000);
  savePlayer(185000);
  // A FIFO at the save's path: reading it would wait for a writer forever.
  fs::rename(statsFile(), writable.path() / "kept");
  ASSERT_EQ(::mkfifo(statsFile().c_str(), 0600), 0);
  logged.clear();
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    EXPECT_TRUE(loggedContaining("is not a regular file; not read"));
    EXPECT_TRUE(manager.getIsLoadedFromBackup());
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 185000);
  }
  // A link placed at the temporary file's path must not send the save to its target.
  fs::remove(statsFile());
  const fs::path victim = writable.path() / "victim.txt";
  writeBytes(victim, "someone else's file");
  ::chmod(victim.c_str(), 0644);
  const fs::path partial = statsFile().string() + ".partial";
  fs::create_symlink(victim, partial);
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.setVirtualCurrencyAmount("Anonymous", 777);
    ASSERT_TRUE(manager.writeDataForAllPlayers());
  }
  EXPECT_EQ(readBytes(victim), "someone else's file");
  EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(statsFile())));
  EXPECT_EQ(KestroPlayerDataManager().getVirtualCurrencyBalance("Anonymous"), 777);
  ::alarm(0);
}

}  // namespace
