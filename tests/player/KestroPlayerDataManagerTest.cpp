/*
 * Checks how the player data store keeps scores, cash, achievements and preferences, and how it
 * carries them through its enciphered file. One root dictionary holds a dictionary per player with
 * the global values beside it, so tests can reach into that tree as well as use the manager's own
 * calls. Constructing a manager reads the file, loading a player makes that player's data
 * available, and nothing reaches the disk until writeDataForAllPlayers runs. The later tests
 * damage the file or kill a save, then construct another manager to see what it finds.
 */
#include "player/KestroPlayerDataManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "engine/base/String.h"

namespace {

namespace fs = std::filesystem;
using kestro::test::DataFixture;

class KestroPlayerDataManagerTest : public DataFixture {
protected:
  fs::path statsFile() const { return writable.path() / dataFile("KestroGameStats"); }
  // Lists the folder that holds the stats file, so that folder must exist or the iterator throws.
  // Calling rfind with position 0 can match only at the start of the name, which makes it a prefix
  // test.
  std::vector<fs::path> damagedCopies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(statsFile().parent_path()))
      if (entry.path().filename().string().rfind("KestroGameStats.damaged-", 0) == 0) found.push_back(entry.path());
    return found;
  }
  // Turns the whole tree into plist text, so two managers can be compared with one string
  // comparison that covers keys no test names.
  static std::string printed(const KestroPlayerDataManager& manager) {
    return PlistWriter::createPlistString(manager.getRootDictionary());
  }
};

TEST_F(KestroPlayerDataManagerTest, FreshInstallationHasTheDefaultsAndNoFileUntilSaved) {
  KestroPlayerDataManager manager;
  manager.loadPlayerDataForPlayer("Anonymous");
  EXPECT_EQ(manager.getCurrentPlayerID(), "Anonymous");
  EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 0);
  EXPECT_EQ(manager.getPlayerPreferenceNumber("gameSoundVolume").getStringValue(), "0.5");
  EXPECT_EQ(manager.getPlayerPreferenceString("balanceControlType"), "0");
  // The number getter falls back to 1 for a missing key while the string getter gives "", so the
  // string form is the one that tells an absent choice from a stored 1.
  EXPECT_EQ(manager.getPlayerPreferenceNumber("playersTruckNumber").getStringValue(), "1") << "absent reads as 1";
  EXPECT_EQ(manager.getPlayerPreferenceString("playersTruckNumber"), "");
  EXPECT_EQ(manager.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 1);
  long long count = 0;
  EXPECT_TRUE(manager.getScore("Anonymous", "levelCountLocation_2", count));
  EXPECT_EQ(count, 10);
  // A true result does not mean a time exists: a level not yet driven gives true with -1. An
  // unknown player gives false and has the count reset to 0.
  EXPECT_TRUE(manager.getScore("Anonymous", "0_0", count));
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(manager.getScore("Nobody", "0_0", count));
  EXPECT_EQ(count, 0);
  // Loading a new player builds the defaults in memory only; the file appears with the explicit
  // save below.
  EXPECT_FALSE(fs::exists(statsFile()));

  ASSERT_TRUE(manager.writeDataForAllPlayers());
  EXPECT_TRUE(fs::exists(statsFile()));
  EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(KestroPlayerDataManagerTest, SavedDataLoadsBackKeyForKey) {
  std::string before;
  {
    // The inner scope destroys this manager before the second one is made, so the values can reach
    // the second one only through the file.
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.setScore(NumberString(61234LL), "0_3", false);
    manager.setStarCount(2, "Anonymous", "0_3");
    manager.setAchievement("Anonymous", "treasure4", 50.0f);
    manager.addToVirtualCurrency("Anonymous", 1234567);
    manager.setPlayerPreferenceNumber(NumberString(0.75f), "gameSoundVolume");
    manager.setPlayerPreferenceString("", "emptyText");
    manager.setGlobalPreferenceNumber(NumberString(4), "bestTruckUsed");
    manager.setGlobalPreferenceString("1", "status_0_3");
    ASSERT_TRUE(manager.writeDataForAllPlayers());
    before = printed(manager);
  }
  KestroPlayerDataManager again;
  again.loadPlayerDataForPlayer("Anonymous");
  EXPECT_EQ(printed(again), before);
  EXPECT_NE(before.find("<key>hash</key>"), std::string::npos);
  auto* player = again.getRootDictionary()->objectForKeyAs<engine::Dictionary>("Anonymous");
  // An empty section has to come back as an empty dictionary, not vanish. The null check is fatal
  // because the next line dereferences the pointer.
  ASSERT_NE(player->objectForKeyAs<engine::Dictionary>("hash"), nullptr);
  EXPECT_EQ(player->objectForKeyAs<engine::Dictionary>("hash")->count(), 0u);
  EXPECT_EQ(again.getStarCount("Anonymous", "0_3"), 2);
  EXPECT_EQ(again.getVirtualCurrencyBalanceFormattedString("Anonymous"), "$1,234,567");
  EXPECT_EQ(again.getPlayerPreferenceNumber("gameSoundVolume").floatValue(), 0.75f);
  KestroPlayerAchievementData achievement;
  EXPECT_TRUE(again.getAchievement("Anonymous", "treasure4", achievement));
  EXPECT_TRUE(achievement.unlocked);
  EXPECT_FLOAT_EQ(achievement.percentComplete, 50.0f);
  // The struct still holds the unlocked result of treasure4, so this also proves that a failed
  // lookup resets it.
  EXPECT_FALSE(again.getAchievement("Anonymous", "treasure5", achievement));
  EXPECT_FALSE(achievement.unlocked);
}

TEST_F(KestroPlayerDataManagerTest, ResourceCopyIsReadWhenTheWritableOneIsMissing) {
  resources.write("KestroGameStats", KestroCrypto::encryptString(
                                         "<plist><dict><key>bestTruckUsed</key><string>6</string></dict></plist>"));
  KestroPlayerDataManager manager;
  // No player is loaded here: global values are readable as soon as the manager is constructed.
  EXPECT_EQ(manager.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 6);
}

TEST_F(KestroPlayerDataManagerTest, ScoresAreKeptOnlyWhenStrictlyBetter) {
  KestroPlayerDataManager manager;
  EXPECT_FALSE(manager.setScore(NumberString(5), "TOTAL_RACE_COUNT", true)) << "no player loaded";
  manager.loadPlayerDataForPlayer("Anonymous");
  struct Step {
    long long value;
    const char* key;
    bool largerIsBetter;
    bool stored;
    long long after;
  };
  // The steps share one manager and depend on their order. 65000 is stored because no time exists,
  // 70000 and a second 65000 are refused, and 64000 wins. A count of 0 is refused although it is
  // above the -1 that stands for no count, so the first count stored is 3.
  const Step steps[] = {
      {65000, "1_4", false, true, 65000},     {70000, "1_4", false, false, 65000},
      {65000, "1_4", false, false, 65000},    {64000, "1_4", false, true, 64000},
      {0, "frontFlipCount", true, false, -1}, {3, "frontFlipCount", true, true, 3},
      {3, "frontFlipCount", true, false, 3},  {2, "frontFlipCount", true, false, 3},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(manager.setScore(NumberString(s.value), s.key, s.largerIsBetter), s.stored) << s.key << " " << s.value;
    long long now = 0;
    manager.getScore("Anonymous", s.key, now);
    EXPECT_EQ(now, s.after) << s.key << " " << s.value;
  }
}

TEST_F(KestroPlayerDataManagerTest, CashStaysBetweenZeroAndATrillion) {
  KestroPlayerDataManager manager;
  manager.loadPlayerDataForPlayer("Anonymous");
  struct Case {
    const char* stored;
    long long added;
    long long balance;
  };
  // The stored text is brought into the range 0 to 1,000,000,000,000 before the amount is added,
  // and the sum is held to the same range. So "-999" plus 100 gives 100 rather than 0, twenty
  // nines minus 1 gives 999,999,999,999, and "junk" counts as 0.
  const Case cases[] = {
      {"300", -500, 0},
      {"300", -300, 0},
      {"300", 10000000000000LL, 1000000000000LL},
      {"999999990000", 50000, 1000000000000LL},
      {"1000000000000", 0, 1000000000000LL},
      {"0", LLONG_MAX, 1000000000000LL},
      {"0", LLONG_MIN, 0},
      {"-999", 100, 100},  // damaged stored values are clamped first
      {"99999999999999999999", -1, 999999999999LL},
      {"junk", 7, 7},
  };
  // Writes go straight into the manager's own dictionary, because its setters would clamp the bad
  // values before they could be tested. The pointer is fetched once and relies on the manager
  // keeping the same "virt" dictionary throughout the loop.
  auto* currency = manager.getRootDictionary()
                       ->objectForKeyAs<engine::Dictionary>("Anonymous")
                       ->objectForKeyAs<engine::Dictionary>("virt");
  for (const auto& c : cases) {
    currency->setObject(engine::String::create(c.stored), "balance");
    manager.addToVirtualCurrency("Anonymous", c.added);
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), c.balance) << c.stored << " + " << c.added;
  }
  manager.setVirtualCurrencyAmount("Anonymous", -1);
  EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 0);
  // Setting cash for a player who was not loaded must not create one; the balance still reads 0.
  manager.setVirtualCurrencyAmount("Nobody", 5);
  EXPECT_EQ(manager.getVirtualCurrencyBalance("Nobody"), 0);
}

TEST_F(KestroPlayerDataManagerTest, HighestLevelIsTheFirstWithoutATime) {
  KestroPlayerDataManager manager;
  manager.loadPlayerDataForPlayer("Anonymous");
  EXPECT_EQ(manager.getHighestLevelCompletedForTerrain(1), "1_0");
  manager.setScore(NumberString(50000), "1_0", false);
  manager.setScore(NumberString(50000), "1_1", false);
  // Level 2 is skipped on purpose: the later time on level 3 must not hide the gap, so the answer
  // is "1_2".
  manager.setScore(NumberString(50000), "1_3", false);
  EXPECT_EQ(manager.getHighestLevelCompletedForTerrain(1), "1_2");
  // 40000 beats the 50000 already stored, so all ten levels end with a time. With no gap left the
  // last level, "1_9", is the answer.
  for (int level = 0; level < 10; ++level) manager.setScore(NumberString(40000), "1_" + std::to_string(level), false);
  EXPECT_EQ(manager.getHighestLevelCompletedForTerrain(1), "1_9");
  // The level count lives among the scores, so setScore can lower it from 10 to 0. With no levels
  // to search, the result falls back to level 0.
  manager.setScore(NumberString(0), "levelCountLocation_1", false);  // smaller is better: stored
  EXPECT_EQ(manager.getHighestLevelCompletedForTerrain(1), "1_0");
}

TEST_F(KestroPlayerDataManagerTest, TrackNames) {
  EXPECT_EQ(KestroPlayerDataManager::getTrackName(0, 0), "Parkway");
  EXPECT_EQ(KestroPlayerDataManager::getTrackName(1, 3), "Jersey\nJumps");
  EXPECT_EQ(KestroPlayerDataManager::getTrackName(2, 8), "Cha-Ching");
  EXPECT_EQ(KestroPlayerDataManager::getTrackName(2, 9), "Big\nMoney");
  // These pairs lie one step outside the table of three locations and ten levels, on both sides of
  // each index.
  for (auto [location, level] : {std::pair{3, 0}, {-1, 0}, {0, 10}, {0, -1}})
    EXPECT_EQ(KestroPlayerDataManager::getTrackName(location, level), "");
}

TEST_F(KestroPlayerDataManagerTest, GlobalValuesNeverReplaceAPlayer) {
  KestroPlayerDataManager manager;
  manager.loadPlayerDataForPlayer("Anonymous");
  // Global values and players are siblings in the root dictionary, so a global key equal to a
  // player's name would overwrite all of that player's data. The call is refused and logged
  // instead.
  manager.setGlobalPreferenceNumber(NumberString(1), "Anonymous");
  EXPECT_NE(manager.getRootDictionary()->objectForKeyAs<engine::Dictionary>("Anonymous"), nullptr);
  EXPECT_TRUE(loggedContaining("Anonymous"));
}

TEST_F(KestroPlayerDataManagerTest, UnreadableFileIsKeptAsideBeforeAFreshStart) {
  const std::string saved = [&] {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.addToVirtualCurrency("Anonymous", 777);
    manager.writeDataForAllPlayers();
    return writable.read(dataFile("KestroGameStats"));
  }();
  // Three ways to be unreadable: a file cut in half, text that was never enciphered, and a valid
  // plist enciphered under another key.
  const std::string damages[] = {
      saved.substr(0, saved.size() / 2),
      std::string("not enciphered at all"),
      [&] {
        KestroCrypto::setKey(std::string(64, 'Q'));
        const std::string other = KestroCrypto::encryptString("<plist><dict/></plist>");
        // The key is shared by the whole process, so the default must be back before the next
        // manager reads or writes.
        KestroCrypto::setKey(KestroCrypto::getDefaultKey());
        return other;
      }(),
  };
  int expectedCopies = 0;
  for (const auto& damaged : damages) {
    writable.write(dataFile("KestroGameStats"), damaged);
    logged.clear();
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    EXPECT_EQ(manager.getVirtualCurrencyBalance("Anonymous"), 0) << "a fresh player";
    EXPECT_FALSE(fs::exists(statsFile()));
    const auto copies = damagedCopies();
    // Copies from earlier rounds stay in the folder, so the count goes 1, 2, 3; a new copy must
    // not overwrite an older one.
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(++expectedCopies));
    bool kept = false;
    // Directory order is unspecified, so the search accepts whichever copy holds this round's
    // bytes.
    for (const auto& copy : copies)
      kept = kept || writable.read(fs::relative(copy, writable.path()).string()) == damaged;
    EXPECT_TRUE(kept) << "the unreadable bytes are kept unchanged";
    EXPECT_TRUE(loggedContaining("KestroGameStats.damaged-"));
    ASSERT_TRUE(manager.writeDataForAllPlayers());
    EXPECT_EQ(damagedCopies().size(), copies.size()) << "saving leaves the kept copy alone";
    fs::remove(statsFile());
  }
}

// The temporary file is a pipe here, so the saving process blocks inside its write until the
// test reads; it is killed there, between writing and renaming, as a crash would stop it.
TEST_F(KestroPlayerDataManagerTest, SaveKilledMidWriteKeepsThePreviousFile) {
  {
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.setGlobalPreferenceString("previous", "marker");
    ASSERT_TRUE(manager.writeDataForAllPlayers());
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The system stops the save mid-write: past this size a write raises SIGXFSZ, which kills.
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    KestroPlayerDataManager manager;
    manager.loadPlayerDataForPlayer("Anonymous");
    manager.setGlobalPreferenceString("next", "marker");
    // Incompressible enough that the stored file is larger than the limit.
    unsigned state = 1;
    // Unsigned arithmetic wraps, so the sequence is the same on each run. 3000 entries of 40
    // numbers with up to ten digits come to about a million characters, far past the 8192-byte
    // limit.
    for (int i = 0; i < 3000; ++i) {
      std::string noise;
      for (int k = 0; k < 40; ++k) noise += std::to_string(state = state * 1103515245u + 12345u);
      manager.setGlobalPreferenceString(noise, "bulk" + std::to_string(i));
    }
    // This call is not expected to return. If it does, the child leaves with status 0 without
    // running destructors or further tests, and the parent's signal check fails.
    manager.writeDataForAllPlayers();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed before the save could finish";
  const auto temporaries = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(statsFile().parent_path()))
      if (entry.path().filename().string().rfind("KestroGameStats.partial-", 0) == 0) found.push_back(entry.path());
    return found;
  };
  ASSERT_EQ(temporaries().size(), 1u);
  const fs::path partial = temporaries().front();
  // A write that crosses the limit is cut short at it, and the next one raises the signal, so the
  // file ends at exactly 8192 bytes.
  EXPECT_EQ(fs::file_size(partial), 8192u) << "the save had written part of its temporary file";

  // What a crash leaves behind: the old file and a half-written temporary one.
  KestroPlayerDataManager reader;
  // The old content is still there because the temporary file had not yet been renamed over it.
  EXPECT_EQ(reader.getGlobalPreferenceString("marker"), "previous");
  EXPECT_TRUE(damagedCopies().empty());
  reader.setGlobalPreferenceString("after", "marker");
  ASSERT_TRUE(reader.writeDataForAllPlayers());
  // A new manager is used so that the value comes from the disk and not from the reader's memory.
  EXPECT_EQ(KestroPlayerDataManager().getGlobalPreferenceString("marker"), "after");
  // The list must be unchanged: the later save neither touched the stale file nor left a temporary
  // one of its own.
  EXPECT_EQ(temporaries(), std::vector<fs::path>{partial}) << "the next save used a name of its own";
}

}  // namespace
