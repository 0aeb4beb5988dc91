/*
 * Checks that a player's key is kept as a salted hash, and which texts pass as player names, keys
 * and worlds. Each text goes through all three checks because the rules overlap: "0_3" is a name
 * and a world, while a text of 32 letters and digits is a key and a world but no name.
 */
#include "board/PlayerKey.h"

#include <gtest/gtest.h>

namespace board {
namespace {

const std::string kKey = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFG";

TEST(PlayerKeyTest, AHashMatchesOnlyItsKeyAndEverySaltDiffers) {
  const PlayerKey a = PlayerKey::make(kKey), b = PlayerKey::make(kKey);
  EXPECT_TRUE(a.matches(kKey));
  // 42 of the 43 characters are right, and that must not be enough.
  EXPECT_FALSE(a.matches(kKey.substr(1)));
  EXPECT_FALSE(a.matches(""));
  EXPECT_EQ(a.salt.size(), 16u);
  // The same key made twice gets two salts, so the hashes do not reveal that two players share a
  // key.
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.hash, b.hash);
  EXPECT_EQ(a.hash.find(kKey), std::string::npos);
}

TEST(PlayerKeyTest, NamesKeysAndTracksAreChecked) {
  struct Case {
    const char* text;
    bool name, key, world;
  };
  const Case cases[] = {
      {"Ann", true, false, true},
      {"an", false, false, true},
      {"a_very_long_name_of_21", false, false, true},
      {"ann.b-c_d", true, false, false},
      {"_ann", false, false, true},
      {"ann bee", false, false, false},
      {"ann'; DROP TABLE players; --", false, false, false},
      {"\xc3\x85sa", false, false, false},
      {"0_3", true, false, true},
      {"", false, false, false},
      {"0123456789abcdefghijklmnopqrstuv", false, true, true},
      {"0123456789abcdefghijklmnopqrstu", false, false, true},
      {"0123456789abcdefghijklmnopqrst=v", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidPlayerName(c.text), c.name) << c.text;
    EXPECT_EQ(isValidPlayerKey(c.text), c.key) << c.text;
    EXPECT_EQ(isValidWorldName(c.text), c.world) << c.text;
  }
  // Keys are bounded at both ends: in the table 32 characters pass and 31 fail, and here 129 fail.
  EXPECT_FALSE(isValidPlayerKey(std::string(129, 'a')));
  EXPECT_EQ(playerNameKey("AnN.B"), "ann.b");
}

}  // namespace
}  // namespace board
