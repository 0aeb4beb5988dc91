/*
 * Loads a track script from disk together with the groups/ and ground/ files beside it, and checks
 * the configuration that results. PlayerTrack::load() lays those pieces over a copy of the game's
 * configuration and adds the script as a world whose name depends on the content. A load that
 * fails gives an error text and no configuration, so tests check isReadable() before looking
 * inside.
 */
#include "world/PlayerTrack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "support/TempDir.h"

namespace {

using engine::Dictionary;
using kestro::test::TempDir;

const char* kScript = "vsp\ngroup name=hill\nvehicleFinishPoint flag=YES\n";
// Text form of a ground shape, with one vectors[] line for each vertex. Each key must be one the
// loader knows, since an unknown key fails the whole track.
const char* kShape =
    "vectors[] = 0,0\nvectors[] = 100,0\nvectors[] = 100,-10\nsegmentEndCoord = 1\n"
    "shapeDefaultOffsetY = 0\nspriteAnchorPoint = 0,1\n";

class PlayerTrackTest : public ::testing::Test {
protected:
  // Stands in for the game's own data. "hill" will be replaced by a local file and "road" will
  // not, so a test can tell replacing one entry from replacing the section.
  void SetUp() override {
    game = Dictionary::create();
    auto* groups = Dictionary::create();
    groups->setObject(engine::String::create("hill from the game"), "hill");
    groups->setObject(engine::String::create("road from the game"), "road");
    auto* levels = Dictionary::create();
    levels->setObject(engine::String::create("a shipped track"), "0_0");
    game->setObject(groups, "grp");
    game->setObject(levels, "level");
    game->setObject(Dictionary::create(), "groundObjects");
    game->setObject(Dictionary::create(), "vehicles");
  }
  // The fixture holds its dictionaries by plain pointers without retaining them, so the pool may
  // be cleared only once the test body is done.
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
  // Gives "(none)" for a missing section or entry, so a failed comparison shows readable text
  // instead of following a null pointer. The config itself must not be null.
  static std::string text(Dictionary* config, const char* section, const std::string& name) {
    const auto* entries = config->objectForKeyAs<Dictionary>(section);
    const engine::String* value = entries ? entries->valueForKey(name) : nullptr;
    return value ? value->getString() : "(none)";
  }

  Dictionary* game = nullptr;
  TempDir dir;
};

TEST_F(PlayerTrackTest, PiecesBesideTheFileReplaceTheGamesForThisTrackOnly) {
  dir.write("mine/jumpy.txt", kScript);
  dir.write("mine/groups/hill.txt", "hill of my own");
  dir.write("mine/ground/roadFlat.txt", kShape);
  const PlayerTrack track = PlayerTrack::load((dir.path() / "mine/jumpy.txt").string(), game);
  // Has to stop the test on failure, because an unreadable track has a null configuration that
  // text() would dereference.
  ASSERT_TRUE(track.isReadable()) << track.getError();
  EXPECT_EQ(track.getTitle(), "jumpy");
  EXPECT_TRUE(PlayerTrack::isPlayerTrackWorld(track.getWorldName()));
  EXPECT_EQ(track.getWorldName().size(), std::string(PlayerTrack::kWorldPrefix).size() + 12);
  Dictionary* config = track.getConfiguration();
  EXPECT_EQ(text(config, "level", track.getWorldName()), kScript);
  EXPECT_EQ(text(config, "level", "0_0"), "a shipped track") << "the game's worlds stay";
  EXPECT_EQ(text(config, "grp", "hill"), "hill of my own");
  EXPECT_EQ(text(config, "grp", "road"), "road from the game");
  // The key is the file's name without its extension, as it is for groups.
  EXPECT_NE(config->objectForKeyAs<Dictionary>("groundObjects")->objectForKey("roadFlat"), nullptr);
  EXPECT_EQ(text(game, "grp", "hill"), "hill from the game") << "the game's own configuration is untouched";
  // The script, one group and one ground shape: 3 files.
  EXPECT_EQ(track.getSourceFiles().size(), 3u);
}

TEST_F(PlayerTrackTest, AnEditMakesANewTrackAndTheSameTextTheSameOne) {
  const auto file = dir.write("t.txt", kScript);
  const std::string first = PlayerTrack::load(file.string(), game).getWorldName();
  EXPECT_EQ(PlayerTrack::load(file.string(), game).getWorldName(), first);
  // Even a comment changes the name, since the text counts and not its effect.
  dir.write("t.txt", std::string(kScript) + "# a comment\n");
  const std::string edited = PlayerTrack::load(file.string(), game).getWorldName();
  EXPECT_NE(edited, first);
  dir.write("groups/hill.txt", "a local hill");
  // Compared with the edited name, not the first, because the script still holds the edited text
  // and only the group file is new.
  EXPECT_NE(PlayerTrack::load(file.string(), game).getWorldName(), edited) << "a local piece is part of the track";
}

TEST_F(PlayerTrackTest, FilesThatCannotBeATrackSayWhy) {
  struct Case {
    const char* what;
    std::string file;
    const char* expected;
  };
  // 2 << 20 is 2,097,152 characters, enough to pass the size limit.
  dir.write("big.txt", std::string(2 << 20, '#'));
  std::filesystem::create_directories(dir.path() / "folder.txt");
  // The script itself is good, so the error can only come from the ground file beside it, whose
  // first line is valid and whose second has the unknown key.
  dir.write("badground/t.txt", kScript);
  dir.write("badground/ground/slab.txt", "vectors[] = 0,0\nvertices = 3\n");
  const Case cases[] = {
      {"missing", (dir.path() / "none.txt").string(), "no such file"},
      {"a folder", (dir.path() / "folder.txt").string(), "not a regular file"},
      {"too large", (dir.path() / "big.txt").string(), "larger than"},
      {"a ground shape with a key the game does not read", (dir.path() / "badground/t.txt").string(),
       "unknown key \"vertices\""},
  };
  for (const Case& c : cases) {
    const PlayerTrack track = PlayerTrack::load(c.file, game);
    EXPECT_FALSE(track.isReadable()) << c.what;
    EXPECT_NE(track.getError().find(c.expected), std::string::npos) << c.what << ": " << track.getError();
    EXPECT_EQ(track.getConfiguration(), nullptr) << c.what;
  }
}

}  // namespace
