/*
 * Checks the content packer at two levels: as a command line program, by its exit codes and output
 * files, and as the ContentPacker class, by the returned tree and the error text. The sources are
 * the sample content or small folders written into a TempDir. The fixture redirects the shared
 * FileUtils for each test and puts the previous paths back afterwards. Trees that pack returns
 * must not be used once TearDown has cleared the autorelease pool.
 */
#include "tools/kestro-pack/ContentPacker.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "data/GameConfigDataManager.h"
#include "data/KestroCrypto.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::Array;
using engine::Dictionary;
using kestro::test::TempDir;

class ContentPackerTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so paths changed by one test would otherwise reach
    // the tests after it.
    previousPaths_ = files.getSearchPaths();
    previousWritable_ = files.getWritablePath();
    files.setWritablePath(writable.str());
  }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths(previousPaths_);
    files.setWritablePath(previousWritable_);
  }
  static int run(const std::string& arguments) {
    // system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1. A program that did not exit normally, such as one
    // ended by a signal, gives -1.
    const int status = std::system((std::string(KESTRO_PACK_EXE) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir output;
  TempDir writable;

private:
  std::vector<std::string> previousPaths_;
  std::string previousWritable_;
};

TEST_F(ContentPackerTest, SampleContentBecomesAConfigurationTheGameLoads) {
  ASSERT_EQ(run(std::string(KESTRO_SAMPLE_CONTENT) + " " + output.str()), 0);
  EXPECT_TRUE(std::filesystem::exists(output.path() / "kestroUnencrypted.plist"));
  // The mask keeps only the read bit for others: mode 0644 leaves 0004, while 0600 would leave 0
  // and fail.
  const auto mode = std::filesystem::status(output.path() / "kestro.aaa").permissions();
  EXPECT_EQ(mode & std::filesystem::perms::others_read, std::filesystem::perms::others_read) << "shipped as a resource";

  // Has to come before the manager loads, so that it finds the configuration just packed.
  engine::FileUtils::getInstance().setSearchPaths({output.str()});
  std::filesystem::remove(output.path() / "kestroUnencrypted.plist");  // the enciphered file alone suffices
  GameConfigDataManager manager;
  Dictionary* config = manager.getGameConfigData();
  ASSERT_NE(config, nullptr);
  // The keys are compared in order, so this also fixes the order of the sections.
  EXPECT_EQ(config->allKeys(), (std::vector<std::string>{"level", "grp", "groundObjects", "vehicles"}));

  auto* levels = config->objectForKeyAs<Dictionary>("level");
  EXPECT_EQ(levels->allKeys(), (std::vector<std::string>{"0_0", "menu"}));
  const std::string script = levels->valueForKey("0_0")->getString();
  EXPECT_EQ(script.find('\r'), std::string::npos);
  // Matches save1 only as a whole line, which works because no '\r' stands before the line break.
  EXPECT_NE(script.find("\nsave1\n"), std::string::npos);
  EXPECT_NE(config->objectForKeyAs<Dictionary>("grp")->valueForKey("hills"), nullptr);

  auto* hill = config->objectForKeyAs<Dictionary>("groundObjects")->objectForKeyAs<Dictionary>("hill1");
  ASSERT_NE(hill, nullptr);
  ASSERT_EQ(hill->objectForKeyAs<Array>("vectors")->count(), 5u);
  EXPECT_EQ(hill->objectForKeyAs<Array>("vectors")->objectAtIndexAs<engine::String>(2)->getString(), "128,40");
  EXPECT_EQ(hill->valueForKey("segmentEndCoord")->getString(), "4");

  auto* truck = config->objectForKeyAs<Dictionary>("vehicles")->objectForKeyAs<Dictionary>("1");
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->objectForKeyAs<Dictionary>("wheels")->valueForKey("maxWheelRate")->getString(), "18");
  EXPECT_EQ(truck->objectForKeyAs<Array>("bottomShapes")->count(), 2u);
}

// Packs the same folder three times and removes one mistake at a time, so each failure belongs to
// one source file and the last run succeeds with what is left.
TEST_F(ContentPackerTest, MistakesStopThePackerAndNameTheSource) {
  TempDir content;
  content.write("levels/menu.txt", "vsp offset=0,40\r\nstartGPS\r\n");
  content.write("levels/notes.md", "ignored");
  content.write("ground/flat.txt", "vectors[] = 0,0\nvectors[2] = 1,1\n");
  std::vector<std::string> progress;
  ContentPacker packer([&](const std::string& line) { progress.push_back(line); });
  std::string error;
  EXPECT_EQ(packer.pack(content.str(), error), nullptr);
  EXPECT_NE(error.find("flat.txt:2:"), std::string::npos) << error;
  // The program has to fail on the same folder as the class does, and leave no configuration
  // behind.
  EXPECT_EQ(run(content.str() + " " + output.str()), 1);
  EXPECT_FALSE(std::filesystem::exists(output.path() / "kestro.aaa"));

  content.write("ground/flat.txt", "vectors[] = 0,0\n");
  content.write("vehicles/truck.txt", "mass = 1\n");
  EXPECT_EQ(packer.pack(content.str(), error), nullptr);
  // Only the file name is checked here; the wording for a plain mass key is covered by the next
  // test.
  EXPECT_NE(error.find("truck.txt"), std::string::npos) << error;

  std::filesystem::remove(content.path() / "vehicles/truck.txt");
  // Drops the lines of the two failed runs, so the notes.md warning must come from this one.
  progress.clear();
  Dictionary* config = packer.pack(content.str(), error);
  ASSERT_NE(config, nullptr) << error;
  EXPECT_EQ(config->objectForKeyAs<Dictionary>("level")->valueForKey("menu")->getString(),
            "vsp offset=0,40\nstartGPS\n");
  EXPECT_EQ(config->objectForKeyAs<Dictionary>("grp")->count(), 0u) << "a missing folder gives an empty section";
  bool warnedAboutNotes = false;
  for (const auto& line : progress) warnedAboutNotes = warnedAboutNotes || line.find("notes.md") != std::string::npos;
  EXPECT_TRUE(warnedAboutNotes);

  // The exit codes differ by cause: 2 for missing arguments, 0 for help, 1 for content that cannot
  // be packed.
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run("/no/such/content " + output.str()), 1);
}

// A misspelt key in a truck or a ground shape packs nothing and names the file and the line; the
// keys the game reads, indexed lists included, pack.
TEST_F(ContentPackerTest, UnknownKeysInTrucksAndGroundShapesNameFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;  // empty: packs
  };
  const Case cases[] = {
      {"vehicles/1.txt", "mass.vehicleBody = 100\nwheels.maxWheelTorqe = 9\n",
       "vehicles/1.txt:2: unknown key \"wheels.maxWheelTorqe\": the game reads no such key from a truck"},
      {"vehicles/1.txt", "# truck\n\ntopShapes[0].x = 1\ntopShapes[0].radius = 3\n",
       "vehicles/1.txt:4: unknown key \"topShapes[].radius\""},
      {"vehicles/1.txt", "Mass.vehicleBody = 100\n", "vehicles/1.txt:1: unknown key \"Mass.vehicleBody\""},
      {"vehicles/1.txt", "mass = 100\n", "vehicles/1.txt:1: unknown key \"mass\""},
      {"ground/flat.txt", "vectors[] = 0,0\nsegmentEndCord = 1\n",
       "ground/flat.txt:2: unknown key \"segmentEndCord\": the game reads no such key from a ground shape"},
      {"ground/flat.txt",
       "vectors[] = 0,0\nvectors[1] = 1,0\nsegmentEndCoord = 1\nshapeDefaultOffsetY = 0\nspriteAnchorPoint = 0,1\n",
       ""},
      {"vehicles/1.txt",
       "mass.vehicleBody = 1\nwheels.rearWheelOffset_y = -4\nbottomShapes[0].r = 9\ngraphics.vehicleSpriteOffset_x = 0\n",
       ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the file of one case out of the next.
    TempDir content;
    content.write(c.file, c.text);
    ContentPacker packer;
    std::string error;
    Dictionary* config = packer.pack(content.str(), error);
    if (*c.error) {
      EXPECT_EQ(config, nullptr) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_NE(config, nullptr) << error;
    }
  }
}

// Covers writeIdentifiers on its own, which turns services/ach.txt into an enciphered file named
// ach. A missing source counts as success and writes nothing.
TEST_F(ContentPackerTest, IdentifiersAreCheckedAndWrittenEnciphered) {
  TempDir content;
  ContentPacker packer;
  std::string error;
  ASSERT_TRUE(packer.writeIdentifiers(content.str(), output.str(), error)) << "no source: nothing to write";
  EXPECT_FALSE(std::filesystem::exists(output.path() / "ach"));

  // The accepted source shows what is dropped: '\r', a blank line, a comment line even with a
  // comma in it, spaces around key and identifier, and a trailing comment. Two lines remain. The
  // refused ones lack a comma, a key or an identifier, have a third field, or repeat a key.
  const struct {
    const char* source;
    const char* fault;  // null: accepted
  } cases[] = {
      {"ldb1,One\r\n\n# a comment, with a comma\n  bank , Two  # trailing\n", nullptr},
      {"ldb1,One\nldb2\n", "ach.txt:2: expected key,identifier"},
      {"ldb1,\n", "ach.txt:1: expected key,identifier"},
      {",One\n", "ach.txt:1: expected key,identifier"},
      {"ldb1,One,Two\n", "ach.txt:1: expected key,identifier"},
      {"ldb1,One\nldb1,Two\n", "ach.txt:2: key ldb1 given twice"},
  };
  for (const auto& c : cases) {
    content.write("services/ach.txt", c.source);
    // Clears the message and file of the case before, so the checks below see only what this case
    // did.
    error.clear();
    std::filesystem::remove(output.path() / "ach");
    const bool written = packer.writeIdentifiers(content.str(), output.str(), error);
    if (!c.fault) {
      ASSERT_TRUE(written) << error;
      std::ifstream in(output.path() / "ach", std::ios::binary);
      const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Deciphering first lets the test compare plain text, including the '\n' after the last
      // entry.
      EXPECT_EQ(KestroCrypto::decryptToString(stored), "ldb1,One\nbank,Two\n");
    } else {
      EXPECT_FALSE(written) << c.source;
      EXPECT_NE(error.find(c.fault), std::string::npos) << error;
      EXPECT_FALSE(std::filesystem::exists(output.path() / "ach"));
    }
  }
}

}  // namespace
