#pragma once

#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "data/KestroCrypto.h"
#include "data/TextUtility.h"
#include "engine/platform/FileUtils.h"
#include "player/KestroGameActivityBridge.h"
#include "support/FakeGameActivity.h"

namespace kestro::test {

// A resource folder holding an enciphered identifier file ("id-" before each key, the form the
// packer ships) and the fake activity installed. Both are in place from construction on, because
// the leaderboard service reads the file when it is made and test fixtures make their members
// before SetUp runs.
class GamesServiceFixture : public DataFixture {
protected:
  GamesServiceFixture() : previousSearchPaths_(engine::FileUtils::getInstance().getSearchPaths()) {
    writeIdentifierFile(standardIdentifiers());
    engine::FileUtils::getInstance().setSearchPaths({resources.str()});
    previousBridge_ = KestroGameActivityBridge::setActive(&activity);
  }
  ~GamesServiceFixture() override {
    KestroGameActivityBridge::setActive(previousBridge_);
    engine::FileUtils::getInstance().setSearchPaths(previousSearchPaths_);
  }

  void writeIdentifierFile(const std::string& text) { resources.write("ach", KestroCrypto::encryptString(text)); }

  static std::string standardIdentifiers() {
    std::vector<std::string> keys = {"frontFlipCount", "backFlipCount", "levelPlayedCount", "TOTAL_RACE_COUNT",
                                     "ldb25"};
    for (int n = 1; n <= 21; ++n) keys.push_back(TextUtility::stringWithFormat("ldb%d", n));
    for (int n = 1; n <= 21; ++n) keys.push_back(TextUtility::stringWithFormat("treasure%d", n));
    for (int n = 1; n <= 8; ++n) keys.push_back(TextUtility::stringWithFormat("unlockedTruck%d", n));
    std::string text;
    for (const auto& key : keys) text += key + ",id-" + key + "\n";
    return text;
  }

  FakeGameActivity activity;

private:
  std::vector<std::string> previousSearchPaths_;
  KestroGameActivityBridge* previousBridge_ = nullptr;
};

}  // namespace kestro::test
