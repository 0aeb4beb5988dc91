/*
 * Holds SQLite and PostgreSQL stores to the same expectations for ranking, name ownership and run
 * files. Each test opens its own empty TestStore, posts runs built by runOf, and checks both what
 * store() returns and what top, rank and runFile read back. Since no test sees another's rows,
 * ids, ranks and counts can be stated exactly.
 */
#include "board/BoardStore.h"

#include <thread>

#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace board {
namespace {

using test::StoreKind;
using test::TestStore;

const std::string kKeyA(40, 'a'), kKeyB(40, 'b');

NewRun runOf(const std::string& player, const std::string& key, const std::string& world, int64_t ms,
             std::string file = {}) {
  // Without a file the text is made of world, time and player, such as "0_3 43000 Ann", so runs
  // that differ in one of these also differ in their file. Otherwise the store could answer
  // AlreadyStored for a run meant to be new.
  if (file.empty()) file = world + " " + std::to_string(ms) + " " + player;
  return NewRun{player, key, world, 2, ms, file, 1767225600};
}

class BoardStoreTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(BoardStoreTest, MigratesOnceAndKeepsWhatItHoldsWhenOpenedAgain) {
  TestStore t(GetParam());
  EXPECT_EQ(t.store->schemaVersion(), BoardStore::latestSchemaVersion());
  ASSERT_EQ(t.store->store(runOf("Ann", kKeyA, "0_3", 43000)).outcome, StoreOutcome::Stored);
  // The first store is closed before the same place is opened again, so the run found below must
  // come from the database and not from memory.
  t.store.reset();
  auto again = BoardStore::open(t.where);
  EXPECT_EQ(again->schemaVersion(), BoardStore::latestSchemaVersion());
  EXPECT_EQ(again->top("0_3", 10).size(), 1u);
}

TEST_P(BoardStoreTest, TheBoardHoldsEachPlayersBestFastestFirstAndEarlierOnATie) {
  TestStore t(GetParam());
  BoardStore& s = *t.store;
  const StoreResult first = s.store(runOf("Ann", kKeyA, "0_3", 45000));
  EXPECT_EQ(first.rank, 1);
  EXPECT_TRUE(first.personalBest);
  const StoreResult bee = s.store(runOf("Bee", kKeyB, "0_3", 44000));
  EXPECT_EQ(bee.rank, 1);
  // Ann's slower run is kept but is not her best; her faster one ties Bee and ranks behind her.
  const StoreResult slower = s.store(runOf("Ann", kKeyA, "0_3", 50000));
  EXPECT_EQ(slower.outcome, StoreOutcome::Stored);
  EXPECT_FALSE(slower.personalBest);
  EXPECT_EQ(slower.rank, 2);
  const StoreResult tie = s.store(runOf("Ann", kKeyA, "0_3", 44000));
  EXPECT_TRUE(tie.personalBest);
  EXPECT_EQ(tie.rank, 2);
  // Cid's time would lead the 0_3 board if worlds were mixed; the size of 2 below shows they are
  // not.
  s.store(runOf("Cid", std::string(40, 'c'), "0_4", 10000));

  const auto top = s.top("0_3", 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].player, "Bee");
  EXPECT_EQ(top[1].player, "Ann");
  // Ann has three runs on this world; the id proves that the listed one is her 44000 and not the
  // 45000 or 50000.
  EXPECT_EQ(top[1].runId, tie.runId);
  EXPECT_EQ(top[1].raceTimeMs, 44000);
  EXPECT_EQ(top[1].truck, 2);
  EXPECT_EQ(top[1].submittedAt, 1767225600);
  EXPECT_EQ(s.top("0_3", 1).size(), 1u);
  EXPECT_TRUE(s.top("9_9", 10).empty());

  // The count is of players, not runs: four runs by Ann and Bee on 0_3 give 2. The name is looked
  // up whatever its case but comes back as it was posted.
  int64_t players = 0;
  const auto ann = s.rank("0_3", "ANN", &players);
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->rank, 2);
  EXPECT_EQ(ann->player, "Ann");
  EXPECT_EQ(players, 2);
  EXPECT_FALSE(s.rank("0_4", "Ann"));
}

TEST_P(BoardStoreTest, ANameBelongsToTheFirstKeyWhateverItsCase) {
  TestStore t(GetParam());
  BoardStore& s = *t.store;
  EXPECT_TRUE(s.mayPostAs("Ann", kKeyB));  // free until first used
  s.store(runOf("Ann", kKeyA, "0_3", 45000));
  EXPECT_TRUE(s.mayPostAs("ann", kKeyA));
  EXPECT_FALSE(s.mayPostAs("ANN", kKeyB));
  // This time would be the best by far, so the unchanged 45000 below shows that a refused run
  // leaves nothing on the board.
  EXPECT_EQ(s.store(runOf("aNN", kKeyB, "0_3", 1000)).outcome, StoreOutcome::NameTaken);
  EXPECT_EQ(s.top("0_3", 10).at(0).raceTimeMs, 45000);
}

TEST_P(BoardStoreTest, RunFilesComeBackByteForByteAndAreStoredOnce) {
  TestStore t(GetParam());
  BoardStore& s = *t.store;
  std::string bytes;
  // All 256 byte values, zero included, are followed by a quote and SQL text. A store that stopped
  // at a zero byte or pasted the file into its statement would not return the same bytes.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "'); DROP TABLE runs; --";
  const StoreResult stored = s.store(runOf("Ann", kKeyA, "0_3", 45000, bytes));
  EXPECT_EQ(s.runFile(stored.runId), bytes);
  const StoreResult again = s.store(runOf("Ann", kKeyA, "0_3", 45000, bytes));
  EXPECT_EQ(again.outcome, StoreOutcome::AlreadyStored);
  // A repeated post gets the first run's id, so a client that sends again still learns where its
  // run is.
  EXPECT_EQ(again.runId, stored.runId);
  EXPECT_FALSE(s.runFile(stored.runId + 1));
}

// Many first posts at once: every run lands once, one key wins each name, and the board agrees.
TEST_P(BoardStoreTest, ConcurrentWritersEachLandOnce) {
  // As many connections as threads, so that the writers can really overlap.
  TestStore t(GetParam(), 6);
  constexpr int kThreads = 6, kRuns = 8;
  std::vector<std::thread> threads;
  std::atomic<int> stored{0}, refused{0};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const std::string key(40, static_cast<char>('a' + i));
      for (int r = 0; r < kRuns; ++r) {
        // Everyone tries "Shared" once; each also posts under a name of their own.
        const std::string player = r == 0 ? "Shared" : "P" + std::to_string(i) + "x";
        // Times never collide: thread 2 on its run 3 posts 30203, and r stays below 100. Each
        // refusal can therefore only come from the name "Shared".
        const StoreResult result = t.store->store(runOf(player, key, "0_1", 30000 + i * 100 + r));
        (result.outcome == StoreOutcome::Stored ? stored : refused)++;
      }
    });
  }
  for (auto& th : threads) th.join();
  // One key wins "Shared" and the other five threads are refused once each, so of 48 posts 5 are
  // refused and 43 stored.
  EXPECT_EQ(refused.load(), kThreads - 1);
  EXPECT_EQ(stored.load(), kThreads * kRuns - (kThreads - 1));
  const auto top = t.store->top("0_1", 100);
  // One row for each player: six names of their own and "Shared" make 7, however many runs were
  // stored.
  ASSERT_EQ(top.size(), static_cast<size_t>(kThreads + 1));
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].rank, static_cast<int64_t>(i) + 1);
    if (i > 0) {
      EXPECT_LE(top[i - 1].raceTimeMs, top[i].raceTimeMs);
    }
  }
}

// Where no PostgreSQL can be started, TestStore throws, so the Postgres half fails rather than
// being skipped.
INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::storeName);

}  // namespace
}  // namespace board
