// A run asked for in a running game is checked by a kestro of its own while the frames go on, and
// then raced, or refused with the checker's reason.
#include "app/OpponentRunCheck.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>

#include "engine/platform/FileUtils.h"
#include "ghost/RunFile.h"
#include "hud/KestroNotice.h"
#include "support/GameTest.h"

namespace {

class OpponentRunCheckTest : public kestro::test::GameTest {
protected:
  void writeConfiguration() override {}  // the game's own content
  std::vector<std::string> moreSearchPaths() const override { return {KESTRO_ASSET_DIR}; }

  // Frames until the check is answered (a minute at most: the machine may be busy).
  void stepUntilAnswered(OpponentRunCheck& check) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (check.isChecking() && std::chrono::steady_clock::now() < until) driver.step(1.0f / 60);
    driver.step(1.0f / 60);
  }

  static std::string shippedRun() {
    std::string bytes;
    EXPECT_TRUE(engine::FileUtils::readWholeFile(std::string(KESTRO_ASSET_DIR) + "/comp-0_0-10.run", bytes));
    return bytes;
  }
};

TEST_F(OpponentRunCheckTest, AHonestRunIsRacedAndAnEditedOneRefused) {
  // The checking kestro ends without freeing the game's singletons, which a leak check counts.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  std::unique_ptr<OpponentRunCheck> check = OpponentRunCheck::attach(*manager, KESTRO_EXE);
  RunFile edited;
  std::string problem;
  ASSERT_TRUE(RunFile::decode(shippedRun(), edited, problem)) << problem;
  edited.raceTimeMs -= 400;
  ASSERT_TRUE(manager->raceAgainst(edited.encode()));
  EXPECT_TRUE(check->isChecking());
  manager->raceAgainst(shippedRun());
  EXPECT_NE(manager->getNotice()->getText().find("still being checked"), std::string::npos) << "one at a time";
  stepUntilAnswered(*check);
  EXPECT_NE(manager->getNotice()->getText().find("the run claims"), std::string::npos)
      << manager->getNotice()->getText();
  EXPECT_EQ(manager->getRunOpponent(), nullptr);

  ASSERT_TRUE(manager->raceAgainst(shippedRun()));
  stepUntilAnswered(*check);
  ASSERT_NE(manager->getRunOpponent(), nullptr) << manager->getNotice()->getText();
  EXPECT_EQ(manager->getCurrentWorldName(), "0_0");
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_GT(manager->getRunOpponent()->ghostFile.size(), 100u);
}

}  // namespace
