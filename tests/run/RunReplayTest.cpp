// kestro --replay RUNFILE plays the run through the physics in the game's view and ends where the
// run says, on a fresh player: the player's own progress is neither used nor touched.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/KestroCommand.h"
#include "support/TempDir.h"

namespace {

// Replays the shipped run with an empty temporary folder as the player's data, then checks the
// printed result, the exit, the picture and what was left in that folder.
TEST(RunReplay, TheComputersRunFinishesAsItClaimsAndLeavesThePlayersFolderAlone) {
  kestro::test::TempDir dir;
  const std::string data = (dir.path() / "player").string();
  const std::string output = kestro::test::runKestroCommand(
      "--replay " + std::string(KESTRO_ASSET_DIR) + "/comp-0_0-10.run --screenshot " +
          (dir.path() / "shot.png").string() + " --frames 1150 --assets " + KESTRO_ASSET_DIR + " --data " + data,
      "ASAN_OPTIONS=detect_leaks=0");
  EXPECT_NE(output.find("replay: 0_0 run"), std::string::npos) << output;
  EXPECT_NE(output.find("as the run claims"), std::string::npos) << output;
  // The marker stands in the output only for a failing exit, so not finding it is the success.
  EXPECT_EQ(output.find("[exit code not 0]"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "TrundlewindPlayerData" / "0_0-10"))
      << "the replayed race is not kept as the player's";
}

TEST(RunReplay, AFileThatIsNoRunIsOneLine) {
  kestro::test::TempDir dir;
  // The explicit length 5 takes the four letters and the byte 2 without the literal's closing
  // zero; with the seven letters of the text the file is 12 bytes long.
  const auto bad = dir.write("bad.run", std::string("KRUN\x02", 5) + "nothing");
  const std::string output = kestro::test::runKestroCommand("--replay " + bad.string() + " --screenshot " +
                                                            (dir.path() / "shot.png").string() + " --assets " +
                                                            KESTRO_ASSET_DIR + " --data " + dir.str() + "p");
  // The colon and space after the name tie the match to a message about the file, not to a bare
  // mention of its path.
  EXPECT_NE(output.find("bad.run: "), std::string::npos) << output;
  EXPECT_NE(output.find("[exit code not 0]"), std::string::npos) << output;
}

}  // namespace
