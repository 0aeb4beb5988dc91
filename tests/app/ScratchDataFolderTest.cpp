/*
 * Checks which scratch folders a sweep may delete. Four folders differ in one respect each, the
 * pid in the name, a held lock or the name's prefix, and only the one with an ended pid, the right
 * prefix and no lock on it may go.
 */
#include "app/ScratchDataFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/DataFolderLock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The wait matters: until the child is reaped its pid still exists as a zombie and could pass for
// a running process.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(ScratchDataFolderTest, SweepsOnlyFoldersOfEndedRunsThatNobodyHolds) {
  kestro::test::TempDir dir;
  const std::string ended = std::to_string(endedProcess());
  const fs::path stale = dir.path() / ("kestro-sim-" + ended + "-aaaaaa");
  const fs::path held = dir.path() / ("kestro-sim-" + ended + "-bbbbbb");
  const fs::path alive = dir.path() / ("kestro-sim-" + std::to_string(::getpid()) + "-cccccc");
  const fs::path other = dir.path() / ("kestro-data-" + ended);
  for (const fs::path& folder : {stale, held, alive, other})
    dir.write((folder / "TrundlewindPlayerData/x").string(), "x");
  DataFolderLock lock;  // a process that took the folder over (its pid is not in the name)
  std::string error;
  ASSERT_TRUE(lock.acquire(held.string(), "", error)) << error;

  EXPECT_EQ(ScratchDataFolder::sweepStale(dir.path().string()), 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
