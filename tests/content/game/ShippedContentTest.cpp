// What the track lint cannot see: scenery frames live on the per-style sheets, and pickup sounds are
// plain files. A wrong name there shows nothing or stays silent without any error in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/TextUtility.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "world/LevelScriptParser.h"

namespace {

// The macro is not defined here, so the build has to pass in the folder that holds the packed
// content.
const std::string kAssets = KESTRO_CONTENT_OUT;

// Gives null when the file cannot be read, so callers must check. The result is not owned by the
// caller: whoever keeps it past the next pool clear must retain it, as SetUp does.
engine::Dictionary* readPlist(const std::string& name) {
  std::string xml;
  if (!engine::FileUtils::readWholeFile(kAssets + "/" + name, xml)) return nullptr;
  return engine::PlistReader::dictionaryWithContentsOfData(xml, name);
}

class ShippedContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    config = readPlist("kestroUnencrypted.plist");
    ASSERT_NE(config, nullptr) << "no packed configuration in " << kAssets;
    config->retain();
    // Borrowed from config without a retain, so it must not be used after config is released.
    levels = config->objectForKeyAs<engine::Dictionary>("level");
    ASSERT_NE(levels, nullptr);
  }
  void TearDown() override {
    // A sheet that was not found is stored as null, hence the check. The references taken by SetUp
    // and framesOf are given back before the pool is cleared.
    for (auto& [name, frames] : sheets)
      if (frames) frames->release();
    if (config) config->release();
    engine::AutoreleasePool::getInstance().clear();
  }
  // The frame list of a scenery sheet, or none when the sheet is missing.
  engine::Dictionary* framesOf(const std::string& sheet) {
    auto found = sheets.find(sheet);
    // A hit may be null: a missing sheet is remembered too, so its file is tried once per test and
    // not again for each scenery line.
    if (found != sheets.end()) return found->second;
    engine::Dictionary* frames = nullptr;
    if (auto* plist = readPlist(sheet + ".plist")) frames = plist->objectForKeyAs<engine::Dictionary>("frames");
    // The frame list alone is kept, not the plist around it, so it needs its own reference to
    // outlive the pool.
    if (frames) frames->retain();
    return sheets[sheet] = frames;
  }
  // Calls visit with the world, the raw line and its tokens, and skips lines without tokens, so
  // visitors may read t[0] unchecked. An ASSERT inside a visitor leaves that one call and the walk
  // goes on with the next line, while the ASSERT here ends the walk over the remaining worlds.
  template <typename Visit>
  void forEachLine(Visit visit) {
    for (const std::string& world : levels->allKeys()) {
      const auto* script = levels->objectForKeyAs<engine::String>(world);
      ASSERT_NE(script, nullptr) << world;
      for (const std::string& line : TextUtility::split(script->getString(), "\n")) {
        const auto tokens = TextUtility::splitByWhiteSpace(line);
        if (!tokens.empty()) visit(world, line, tokens);
      }
    }
  }

  engine::Dictionary* config = nullptr;
  engine::Dictionary* levels = nullptr;
  std::map<std::string, engine::Dictionary*> sheets;
};

TEST_F(ShippedContentTest, EveryWorldHasSceneryFromItsOwnSheetInBothResolutions) {
  std::map<std::string, std::string> styleOf;
  forEachLine([&](const std::string& world, const std::string& line, const std::vector<std::string>& t) {
    const std::string& word = t[0];
    if (word == "parallax" && t.size() >= 2) {
      // A later parallax line replaces the style, so scenery is checked against the style set most
      // recently before it in the script.
      styleOf[world] = LevelScriptParser::getValueFromCmdKVP(t[1]);
      EXPECT_NE(framesOf(styleOf[world]), nullptr) << world << ": no sheet for " << line;
      EXPECT_NE(framesOf(styleOf[world] + "-hd"), nullptr) << world << ": no -hd sheet for " << line;
      return;
    }
    if (word != "parallaxLayer" && word != "background" && word != "movingSprite") return;
    // Stops before styleOf[world] below could insert an empty style, which would also make the
    // final check for that world pass.
    ASSERT_TRUE(styleOf.count(world)) << world << ": scenery before any parallax line: " << line;
    ASSERT_GE(t.size(), 2u) << line;
    const std::string frame = LevelScriptParser::getValueFromCmdKVP(t[1]);
    // A layer lifted off the bottom shows sky under the dips of its skyline.
    if (word == "parallaxLayer" && t.size() >= 4) {
      EXPECT_EQ(LevelScriptParser::getValueFromCmdKVP(t[3]), "0") << world << ": layer above the bottom: " << line;
    }
    for (const std::string& sheet : {styleOf[world], styleOf[world] + "-hd"}) {
      auto* frames = framesOf(sheet);
      EXPECT_TRUE(frames && frames->objectForKey(frame)) << world << ": '" << frame << "' is not on " << sheet;
    }
  });
  for (const std::string& world : levels->allKeys()) EXPECT_TRUE(styleOf.count(world)) << world << " has no scenery";
}

TEST_F(ShippedContentTest, PickupSoundsAreShipped) {
  int pickups = 0;
  forEachLine([&](const std::string& world, const std::string& line, const std::vector<std::string>& t) {
    if (t[0] != "turbo") return;
    ++pickups;
    ASSERT_GE(t.size(), 8u) << world << ": " << line;
    const std::string sound = LevelScriptParser::getValueFromCmdKVP(t[7]);
    EXPECT_TRUE(std::filesystem::is_regular_file(kAssets + "/" + sound)) << world << ": no sound " << sound;
  });
  // Without this the test would pass when no turbo line was found and nothing had been checked.
  EXPECT_GT(pickups, 0);
}

}  // namespace
