/*
 * Checks which configuration file wins when several exist, and that a manager keeps the data it
 * loaded first. Each test writes files into the fixture's temporary resource and writable folders,
 * then builds a manager and reads back the origin text, which tells the files apart.
 */
#include "data/GameConfigDataManager.h"

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/KestroCrypto.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using kestro::test::DataFixture;

std::string config(const char* origin) {
  return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>origin</key><string>") + origin +
         "</string><key>level</key><dict/></dict></plist>";
}

// Reads the origin without a null check, so a file that loads must have that key, as those made by
// config() do.
std::string originOf(const GameConfigDataManager& manager) {
  const auto* data = manager.getGameConfigData();
  return data ? data->valueForKey("origin")->getString() : "<none>";
}

class GameConfigDataManagerTest : public DataFixture {};

TEST_F(GameConfigDataManagerTest, EncipheredFileWinsOverThePlainOnes) {
  resources.write("kestro.aaa", KestroCrypto::encryptString(config("aaa")));
  resources.write("kestroUnencrypted.plist", config("plain resource"));
  writable.write(dataFile("kestroUnencrypted.plist"), config("plain writable"));
  GameConfigDataManager manager;
  EXPECT_EQ(originOf(manager), "aaa");
}

TEST_F(GameConfigDataManagerTest, PlainFileIsTheFallbackWritableCopyFirst) {
  resources.write("kestro.aaa", "damaged beyond reading");
  resources.write("kestroUnencrypted.plist", config("plain resource"));
  // A new manager is built for each check because one that has loaded does not look at the files
  // again.
  EXPECT_EQ(originOf(GameConfigDataManager()), "plain resource");
  writable.write(dataFile("kestroUnencrypted.plist"), config("plain writable"));
  EXPECT_EQ(originOf(GameConfigDataManager()), "plain writable");
  // An enciphered copy in the writable folder is never used: the configuration ships read-only.
  writable.write(dataFile("kestro.aaa"), KestroCrypto::encryptString(config("writable aaa")));
  EXPECT_EQ(originOf(GameConfigDataManager()), "plain writable");
}

TEST_F(GameConfigDataManagerTest, LoadsOnceAndReportsAbsence) {
  GameConfigDataManager empty;
  EXPECT_EQ(empty.getGameConfigData(), nullptr);
  EXPECT_TRUE(loggedContaining("Failed to load kestro.aaa!!!!!!!!!!"));

  resources.write("kestro.aaa", KestroCrypto::encryptString(config("first")));
  GameConfigDataManager manager;
  engine::Dictionary* first = manager.getGameConfigData();
  // The file now differs, so the same pointer and the text "first" after an explicit loadData show
  // that nothing was read again.
  resources.write("kestro.aaa", KestroCrypto::encryptString(config("second")));
  manager.loadData();
  EXPECT_EQ(manager.getGameConfigData(), first);
  EXPECT_EQ(originOf(manager), "first");
}

}  // namespace
