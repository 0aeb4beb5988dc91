/*
 * Checks the exclusive claim on a data folder made by acquire, which returns false and fills its
 * error argument when another holder has the folder. The tests set two locks in one process
 * against each other, kill a forked child that holds the lock, and let a new holder find
 * half-written files. Each test works in a temporary folder of its own, so no test meets another's
 * lock.
 */
#include "app/DataFolderLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolderLockTest, OneHolderAtATimeWhoeverAsks) {
  kestro::test::TempDir dir;
  const std::string folder = dir.path().string();
  std::string error;
  {
    DataFolderLock first;
    ASSERT_TRUE(first.acquire(folder, "", error)) << error;
    DataFolderLock second;
    // Both objects belong to one process, so the error names this process's own id. A POSIX record
    // lock alone would not conflict here.
    EXPECT_FALSE(second.acquire(folder, "", error));
    EXPECT_EQ(error, "another game is running on the data folder " + folder + " (process " +
                         std::to_string(::getpid()) + "); close it first, or give another --data DIR");
    EXPECT_FALSE(second.isHeld());
  }
  // The closing brace destroyed both earlier locks, so this succeeds only if destruction gives the
  // folder up.
  DataFolderLock again;
  EXPECT_TRUE(again.acquire(folder, "", error)) << "released with its holder: " << error;
}

// The lock goes with its process however that ends, here by SIGKILL while holding it.
TEST(DataFolderLockTest, AKilledHolderReleasesTheFolder) {
  kestro::test::TempDir dir;
  const std::string folder = dir.path().string();
  // The pipe puts the two processes in order: the parent's read blocks until the child has tried
  // to take the lock.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock held;
    std::string ignored;
    // The child reports by one byte, since a failed expectation there would not reach the parent's
    // test result.
    const char held_ = held.acquire(folder, "", ignored) ? 'y' : 'n';
    (void)!::write(ready[1], &held_, 1);
    ::pause();
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  DataFolderLock lock;
  std::string error;
  EXPECT_FALSE(lock.acquire(folder, "", error));
  EXPECT_THAT(error, testing::HasSubstr("(process " + std::to_string(child) + ")"));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructor, and waitpid has returned, so the child is gone before this
  // attempt.
  EXPECT_TRUE(lock.acquire(folder, "", error)) << error;
  ::close(ready[0]);
  ::close(ready[1]);
}

// Temporary files of saves that were cut off are removed by the next holder, and nothing else.
TEST(DataFolderLockTest, TheHolderRemovesTemporariesLeftByInterruptedSaves) {
  kestro::test::TempDir dir;
  dir.write("player/KestroGameStats.partial-a1B2c3", "half a save");
  dir.write("player/KestroGameStats", "kept");
  // The name has the same ".partial-" mark but three characters after it, where the removed files
  // have six.
  dir.write("player/notes.partial-old", "kept: not one of ours");
  dir.write("top.partial-Zz9yY8", "half");
  DataFolderLock lock;
  std::string error;
  ASSERT_TRUE(lock.acquire(dir.path().string(), (dir.path() / "player").string(), error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "player/KestroGameStats.partial-a1B2c3"));
  EXPECT_FALSE(fs::exists(dir.path() / "top.partial-Zz9yY8"));
  EXPECT_EQ(dir.read("player/KestroGameStats"), "kept");
  EXPECT_EQ(dir.read("player/notes.partial-old"), "kept: not one of ours");
}

}  // namespace
