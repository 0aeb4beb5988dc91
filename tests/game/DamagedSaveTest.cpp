// A damaged save at start-up: the last good one is loaded, and the player is told so on screen.
#include <gtest/gtest.h>

#include "data/WritableFolder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/KestroGameManager.h"
#include "hud/KestroNotice.h"
#include "support/FlatTrackGameTest.h"

namespace {

// Both saves exist at start-up here, a readable backup and a spoiled main file. The balance of
// 185000 is in the backup alone, so finding it in the player data proves which file was read.
class DamagedSaveTest : public kestro::test::FlatTrackGameTest {
protected:
  // The files are laid down in this hook because the test body is handed a manager that has
  // already loaded its player data.
  void writeConfiguration() override {
    FlatTrackGameTest::writeConfiguration();
    auto* currency = engine::Dictionary::create();
    currency->setObject(engine::String::create("185000"), "balance");
    auto* player = engine::Dictionary::create();
    player->setObject(currency, "virt");
    for (const char* section : {"ldb", "ach", "pref", "hash"}) player->setObject(engine::Dictionary::create(), section);
    auto* root = engine::Dictionary::create();
    root->setObject(player, "Anonymous");
    ASSERT_TRUE(WritableFolder::writeDictionaryToEncryptedFile(root, "KestroGameStats.backup"));
    // Plain text, where the backup went through the encrypting writer, so this file is present but
    // cannot be read as a save.
    ASSERT_TRUE(WritableFolder::writeDataToFile("one damaged byte is enough", "KestroGameStats"));
  }
};

TEST_F(DamagedSaveTest, TheLastGoodSaveIsLoadedAndTheNoticeSaysSo) {
  EXPECT_EQ(manager->getKestroPlayerStats()->getPlayerDataManager().getVirtualCurrencyBalance("Anonymous"), 185000);
  KestroNotice* notice = manager->getNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->getIsShowing());
  EXPECT_EQ(notice->getText(), "Your last save was damaged; the one before it was loaded");
  // The extra 0.1 s is six frames of slack, so rounding in the summed steps cannot leave the
  // notice in its last moment of fading.
  driver.runFor(KestroNotice::kShownSeconds + KestroNotice::kFadeSeconds + 0.1, 1.0f / 60);
  EXPECT_FALSE(notice->getIsShowing());
}

class BothSavesDamagedTest : public kestro::test::FlatTrackGameTest {
protected:
  void writeConfiguration() override {
    FlatTrackGameTest::writeConfiguration();
    // Neither file is encrypted, so the fallback to the backup fails as well and the balance stays
    // at 0.
    ASSERT_TRUE(WritableFolder::writeDataToFile("a damaged backup", "KestroGameStats.backup"));
    ASSERT_TRUE(WritableFolder::writeDataToFile("a damaged save", "KestroGameStats"));
  }
};

TEST_F(BothSavesDamagedTest, TheFreshStartIsToldOnScreen) {
  EXPECT_EQ(manager->getKestroPlayerStats()->getPlayerDataManager().getVirtualCurrencyBalance("Anonymous"), 0);
  KestroNotice* notice = manager->getNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->getIsShowing());
  EXPECT_EQ(notice->getText(), "Your saves were damaged and kept aside; a new game starts");
}

}  // namespace
