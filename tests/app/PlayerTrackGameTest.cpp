// A player's own tracks in the whole game: raced from a file, watched while edited, listed in
// My tracks, with their own best times and no cash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/TrackWatcher.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroGameManager.h"
#include "interfaces/GameMode.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/PlayerTrack.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// Tracks are written as text files and driven through the real game manager. The folder listed in
// My tracks belongs to the game, while `authoring` is a separate one for the file being edited.
class PlayerTrackGameTest : public kestro::test::FlatTrackGameTest {
protected:
  // A flat race over `slabs` slabs of the fixture's ground.
  static std::string raceScript(int slabs) {
    // The slab count changes the script's text and the distance to the finish, so different counts
    // give different tracks. raceScript(1) lays one slab, the finish point and two more slabs,
    // which leave ground beyond the finish.
    std::string script = trackStart();
    for (int i = 0; i < slabs; ++i) script += "shape angle=0\n";
    return script + "vehicleFinishPoint flag=YES\nshape angle=0\nshape angle=0\n";
  }
  fs::path write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before any frame can read it.
    std::ofstream(file) << text;
    return file;
  }
  fs::path tracksFolder() const { return manager->getPlayerTracksFolder(); }
  // Holds the gas pedal until the race is complete. A failed ASSERT leaves only this helper, and
  // the calling test goes on.
  void driveToTheFinish() {
    driver.runFor(1.9, kFrame);
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    ASSERT_TRUE(gas.has_value());
    driver.touchBegan(7, *gas);
    // The cap is 60 * 30 = 1800 frames, or 30 seconds of game time, so a truck that gets stuck
    // fails the test instead of looping forever.
    for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
    // The touch ends under the number it began with, 7, which releases the pedal.
    driver.touchEnded(7, *gas);
    ASSERT_TRUE(manager->getIsRaceComplete());
  }
  kestro::test::TempDir authoring;
};

TEST_F(PlayerTrackGameTest, MyTracksRacesTheGoodOnesAndSaysWhyNotForTheRest) {
  // Set before the first listing, because the problems expected on the tiles come from this
  // checker.
  manager->setPlayerTrackChecker(&TrackWatcher::problemsOf);
  write(tracksFolder() / "Flat.txt", raceScript(1));
  write(tracksFolder() / "Broken.txt", raceScript(1) + "shpae angle=0\n");
  write(tracksFolder() / "NoFinish.txt", trackStart());
  write(tracksFolder() / "notes.md", "not a track");
  const std::vector<PlayerTrackTile> tiles = manager->listPlayerTracks();
  ASSERT_EQ(tiles.size(), 3u) << "only .txt files are tracks";
  // The tiles come in order of title: Broken, Flat, NoFinish. The fixed indexes below depend on
  // that order.
  EXPECT_EQ(tiles[0].title, "Broken");
  EXPECT_NE(tiles[0].problem.find("did you mean 'shape'"), std::string::npos) << tiles[0].problem;
  EXPECT_EQ(tiles[1].title, "Flat");
  EXPECT_TRUE(tiles[1].problem.empty()) << tiles[1].problem;
  EXPECT_EQ(tiles[1].bestTime, 0) << "not raced yet";
  EXPECT_NE(tiles[2].problem.find("without vehicleFinishPoint"), std::string::npos) << tiles[2].problem;

  const std::string before = manager->getCurrentWorldName();
  EXPECT_FALSE(manager->racePlayerTrack(tiles[0].worldName));
  EXPECT_EQ(manager->getCurrentWorldName(), before) << "a refused track leaves the game where it was";

  // The balance is read before the race, so the later comparison also catches cash paid by a way
  // that getLastRaceCashEarned does not show.
  const long long bank = manager->getKestroPlayerStats()->getVirtualCurrencyBalance();
  ASSERT_TRUE(manager->racePlayerTrack(tiles[1].worldName));
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  driveToTheFinish();
  EXPECT_EQ(manager->getLastRaceCashEarned(), 0) << "a player's own track pays nothing";
  EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), bank);
  EXPECT_EQ(manager->getHighestLevelNumberForLocationNumber(0), 0) << "and opens no shipped level";
  const std::vector<PlayerTrackTile> after = manager->listPlayerTracks();
  // The folder still holds the same three tracks, so index 1 is Flat again, now with the time just
  // driven.
  EXPECT_NEAR(after[1].bestTime, manager->getPlayerTrackTime(), 0.001) << "its best time is its own";
  EXPECT_EQ(after[1].stars, 1);

  // An edited track is a new one: it starts without a best time.
  write(tracksFolder() / "Flat.txt", raceScript(2));
  // The file name is the same but the script has a second slab. The stored time must therefore
  // belong to the content of the track and not to its name.
  EXPECT_EQ(manager->listPlayerTracks()[1].bestTime, 0);
}

TEST_F(PlayerTrackGameTest, TheWatcherStartsAgainAfterAnEditAndShowsWhatABrokenEditBroke) {
  const fs::path file = write(authoring.path() / "mine.txt", raceScript(1));
  TrackWatcher* watcher = TrackWatcher::attachToRunningScene(file.string());
  ASSERT_NE(watcher, nullptr);
  // World names serve as the sign of a reload throughout this test: an equal name means the same
  // build is still running, a different one that the edit was taken up.
  const std::string first = manager->getCurrentWorldName();
  EXPECT_TRUE(PlayerTrack::isPlayerTrackWorld(first));
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_FALSE(watcher->isShowingProblems());
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(manager->getCurrentWorldName(), first) << "nothing changed, nothing reloads";

  // A local group appears beside it and the script uses it.
  write(authoring.path() / "groups/twoSlabs.txt", "twoSlabs\nshape angle=0\nshape angle=0\n");
  // This script has no slab of its own before the finish, only the group's two, so the finish can
  // lie far enough out only if the group file was found.
  write(file, trackStart() + "group name=twoSlabs\nvehicleFinishPoint flag=YES\nshape angle=0\n");
  driver.runFor(1.0, kFrame);
  const std::string second = manager->getCurrentWorldName();
  EXPECT_NE(second, first) << "rebuilt within a second of the edit";
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_GT(manager->getKestroPhysics()->getVehicleFinishPoint().x, 1500) << "the local group laid its slabs";

  // A broken edit: its problems show, and the game keeps running.
  write(file, raceScript(1) + "group name=nowhere\n");
  driver.runFor(1.0, kFrame);
  EXPECT_TRUE(watcher->isShowingProblems());
  // Stops the test here if the list is empty, since the next line reads its first entry.
  ASSERT_FALSE(watcher->getProblems().empty());
  EXPECT_NE(watcher->getProblems()[0].find("nowhere"), std::string::npos) << watcher->getProblems()[0];
  // The broken script is refused before it replaces anything, so the name is still that of the
  // build with the group.
  EXPECT_EQ(manager->getCurrentWorldName(), second) << "the last good track stays underneath";
  driver.runFor(0.5, kFrame);

  // Mended: the race starts again and the problems go.
  write(file, raceScript(3));
  driver.runFor(1.0, kFrame);
  EXPECT_FALSE(watcher->isShowingProblems());
  // Compared with the second build, the last that worked, because the broken edit produced no
  // world of its own.
  EXPECT_NE(manager->getCurrentWorldName(), second);
  EXPECT_EQ(manager->getGameMode(), GameModeRace);

  // A file that goes away is a problem too, not a crash.
  fs::remove(file);
  // The same one second of frames is enough for the watcher to notice a missing file as for a
  // changed one.
  driver.runFor(1.0, kFrame);
  EXPECT_TRUE(watcher->isShowingProblems());
  EXPECT_NE(watcher->getProblems()[0].find("no such file"), std::string::npos);
}

}  // namespace
