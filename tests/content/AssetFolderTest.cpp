// Checks the built asset folder: everything the game names is there, and the -hd variants match.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Image.h"

namespace fs = std::filesystem;
using engine::Dictionary;
using engine::PlistReader;

namespace {

// The folder comes from the build as a macro, so the tests check that folder whatever the working
// directory is.
const std::string kDir = KESTRO_ASSET_DIR;

std::string path(const std::string& name) { return kDir + "/" + name; }

// Every item starts with a line break, so the list can follow a failure message directly; an empty
// list gives an empty string.
std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += "\n  " + s;
  return out;
}

struct Required {
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> frames;  // sheet, frame
};

// Reads lines of the form "file NAME" or "frame SHEET FRAME". Words are split at white space, so
// names can't contain spaces, and other or incomplete lines are skipped. A list that can't be
// opened gives empty vectors.
Required readRequired() {
  Required r;
  std::ifstream in(KESTRO_REQUIRED_ASSETS);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind;
    if (kind == "file" && words >> a) r.files.push_back(a);
    if (kind == "frame" && words >> a >> b) r.frames.emplace_back(a, b);
  }
  return r;
}

// "{{x,y},{w,h}}" or "{w,h}" to numbers.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::string cleaned = text;
  for (char& c : cleaned)
    if (c == '{' || c == '}' || c == ',') c = ' ';
  // Reading stops at the first thing that isn't a number, so "{{2,3},{10,20}}" gives 2, 3, 10, 20
  // and malformed text gives a shorter vector. Callers can tell a bad frame by its size not being
  // 4.
  std::istringstream in(cleaned);
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

struct Sheet {
  std::map<std::string, std::vector<double>> frames;  // name -> x, y, w, h in pixels
  std::vector<double> size;
  std::string texture;
};

// Copies what the tests need out of the plist, so a Sheet holds no pointers into the dictionary.
// Every failure returns before the first write, which leaves out as it was.
bool loadSheet(const std::string& plist, Sheet& out) {
  Dictionary* dict = PlistReader::dictionaryWithContentsOfFile(path(plist));
  if (!dict) return false;
  const auto* frames = dict->objectForKeyAs<Dictionary>("frames");
  const auto* metadata = dict->objectForKeyAs<Dictionary>("metadata");
  if (!frames || !metadata) return false;
  out.size = numbers(PlistReader::stringFor(metadata, "size"));
  out.texture = PlistReader::stringFor(metadata, "textureFileName");
  for (const auto& [name, object] : *frames) {
    // An entry that isn't a dictionary is left out, so it later counts as a missing frame.
    const auto* frame = dynamic_cast<const Dictionary*>(object.get());
    if (frame) out.frames[name] = numbers(PlistReader::stringFor(frame, "frame"));
  }
  return true;
}

// The required list names a sheet once per frame; the set reduces that to one sorted entry each.
// These are the base names, and callers add "-hd" themselves.
std::vector<std::string> sheetNames() {
  std::set<std::string> names;
  for (const auto& f : readRequired().frames) names.insert(f.first);
  return {names.begin(), names.end()};
}

class AssetFolder : public ::testing::Test {
protected:
  void TearDown() override {
    // The font cache outlives a single test, so it is emptied here to make the next test read its
    // files afresh.
    engine::BMFontConfiguration::purgeCachedData();
    engine::AutoreleasePool::getInstance().clear();
  }
};

TEST_F(AssetFolder, HasEveryRequiredFileAndFrame) {
  const Required required = readRequired();
  // Without this, an unreadable list would require nothing and the test would pass.
  ASSERT_FALSE(required.files.empty()) << "cannot read " << KESTRO_REQUIRED_ASSETS;
  std::vector<std::string> missing;
  // An empty file counts as missing. The regular-file check has to come first, because file_size
  // throws for a path that doesn't exist.
  for (const auto& f : required.files)
    if (!fs::is_regular_file(path(f)) || fs::file_size(path(f)) == 0) missing.push_back(f);
  std::map<std::string, Sheet> sheets;
  for (const auto& [sheet, frame] : required.frames) {
    for (const std::string& variant : {sheet, sheet + "-hd"}) {
      // Passing sheets[variant] creates the entry even when loading fails, so an unreadable plist
      // is tried and reported once. Its sheet stays empty, and each frame required on it is then
      // listed as well.
      if (!sheets.count(variant) && !loadSheet(variant + ".plist", sheets[variant]))
        missing.push_back(variant + ".plist");
      if (!sheets[variant].frames.count(frame)) missing.push_back(frame + " on " + variant);
    }
  }
  EXPECT_TRUE(missing.empty()) << "missing from " << kDir << ":" << join(missing);
}

TEST_F(AssetFolder, SheetFramesLieInsideTheirTextureAndHdIsTwiceTheSize) {
  for (const std::string& name : sheetNames()) {
    SCOPED_TRACE(name);
    Sheet base, hd;
    ASSERT_TRUE(loadSheet(name + ".plist", base));
    ASSERT_TRUE(loadSheet(name + "-hd.plist", hd));
    EXPECT_EQ(base.texture, name + ".png");
    EXPECT_EQ(hd.texture, name + "-hd.png");
    engine::Image baseImage, hdImage;
    ASSERT_TRUE(baseImage.initWithFile(path(base.texture)));
    ASSERT_TRUE(hdImage.initWithFile(path(hd.texture)));
    // Besides comparing sizes, this guarantees that base.size has two entries, which the bounds
    // check below indexes.
    ASSERT_EQ(base.size, (std::vector<double>{double(baseImage.getWidth()), double(baseImage.getHeight())}));
    ASSERT_EQ(hd.size, (std::vector<double>{double(hdImage.getWidth()), double(hdImage.getHeight())}));
    // Together with the lookup of every base frame below, equal counts mean the -hd sheet has no
    // extra frames.
    EXPECT_EQ(base.frames.size(), hd.frames.size());
    std::vector<std::string> faults;
    for (const auto& [frame, r] : base.frames) {
      // The size test comes first so that a malformed frame is never indexed. Touching the edge is
      // allowed: x 100 with width 28 fits a texture 128 wide.
      if (r.size() != 4 || r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > base.size[0] ||
          r[1] + r[3] > base.size[1])
        faults.push_back(frame + " lies outside its texture");
      auto it = hd.frames.find(frame);
      if (it == hd.frames.end() || it->second.size() != 4) {
        faults.push_back(frame + " has no -hd frame");
        continue;
      }
      // A frame at 10, 20 sized 30x40 must be at 20, 40 sized 60x80 on the -hd sheet. The size is
      // tested again because a malformed base frame was reported above without leaving the loop.
      for (int k = 0; k < 4 && r.size() == 4; ++k)
        if (it->second[k] != 2 * r[k]) faults.push_back(frame + " -hd is not twice the size and place");
    }
    EXPECT_TRUE(faults.empty()) << join(faults);
  }
}

// Overlapping frames would show pieces of each other.
TEST_F(AssetFolder, SheetFramesDoNotOverlap) {
  for (const std::string& name : sheetNames()) {
    Sheet sheet;
    ASSERT_TRUE(loadSheet(name + ".plist", sheet));
    std::vector<std::pair<std::string, std::vector<double>>> frames(sheet.frames.begin(), sheet.frames.end());
    // Starting j after i compares each pair once and never a frame with itself.
    for (std::size_t i = 0; i < frames.size(); ++i)
      for (std::size_t j = i + 1; j < frames.size(); ++j) {
        const auto& a = frames[i].second;
        const auto& b = frames[j].second;
        // The comparisons are strict, so frames that share an edge pass: with x 0 and width 10
        // against x 10, 10 < 10 is false.
        const bool overlap = a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
        EXPECT_FALSE(overlap) << name << ": " << frames[i].first << " overlaps " << frames[j].first;
      }
  }
}

TEST_F(AssetFolder, HdPicturesAreTwiceTheirBasePicture) {
  std::vector<std::string> faults;
  int pairs = 0;
  for (const auto& entry : fs::directory_iterator(kDir)) {
    const std::string hdName = entry.path().filename().string();
    const auto mark = hdName.rfind("-hd.");
    // Whatever is left with "-hd." in its name is treated as a picture, so an -hd file of another
    // kind has to be excluded here too.
    if (mark == std::string::npos || hdName.ends_with(".plist") || hdName.ends_with(".fnt")) continue;
    // Skipping three characters drops "-hd" and keeps the dot: "a-hd.png" becomes "a.png".
    const std::string baseName = hdName.substr(0, mark) + hdName.substr(mark + 3);
    engine::Image base, hd;
    if (!base.initWithFile(path(baseName)) || !hd.initWithFile(path(hdName))) {
      faults.push_back(hdName + " or " + baseName + " cannot be read");
      continue;
    }
    ++pairs;
    if (hd.getWidth() != 2 * base.getWidth() || hd.getHeight() != 2 * base.getHeight())
      faults.push_back(hdName + " is not twice " + baseName);
  }
  // Keeps the test from passing when the folder holds no pairs at all.
  EXPECT_GT(pairs, 0);
  EXPECT_TRUE(faults.empty()) << join(faults);
}

TEST_F(AssetFolder, BitmapFontsCoverPrintableTextAtBothScales) {
  const auto* base = engine::BMFontConfiguration::create(path("whiteFont.fnt"));
  const auto* hd = engine::BMFontConfiguration::create(path("whiteFont-hd.fnt"));
  ASSERT_TRUE(base && hd);
  // Rounding in either font may shift the height a little: a base of 17 accepts 32 to 36.
  EXPECT_NEAR(hd->getLineHeight(), 2 * base->getLineHeight(), 2.0f);
  for (const auto* font : {base, hd}) {
    // Just the first page is opened below, so every glyph has to be on it.
    ASSERT_EQ(font->getPages().size(), 1u);
    engine::Image page;
    ASSERT_TRUE(page.initWithFile(font->getPages()[0]));
    // Codes 32 to 126 are the printable ASCII characters.
    for (std::uint32_t c = 32; c < 127; ++c) {
      const auto* glyph = font->getGlyph(c);
      ASSERT_NE(glyph, nullptr) << font->getFile() << " lacks '" << char(c) << "'";
      EXPECT_GT(glyph->xAdvance, 0);
      EXPECT_LE(glyph->rect.origin.x + glyph->rect.size.width, page.getWidth());
      EXPECT_LE(glyph->rect.origin.y + glyph->rect.size.height, page.getHeight());
      // A space needs an advance but no pixels, so its width may be zero.
      if (c != ' ') {
        EXPECT_GT(glyph->rect.size.width, 0) << char(c);
      }
    }
  }
}

// The characters '.' (46) to ':' (58) make 13 cells, so the atlases must be 13 * 16 = 208 and 13 *
// 32 = 416 pixels wide. A digit's cell is its code minus 46, which puts '0' in cell 2.
TEST_F(AssetFolder, DigitAtlasHasOneVisibleCellPerCharacterFromDotToColon) {
  for (const auto& [name, cellW, cellH] :
       {std::tuple{"number_fonts_2.png", 16, 22}, {"number_fonts_2-hd.png", 32, 44}}) {
    SCOPED_TRACE(name);
    engine::Image atlas;
    ASSERT_TRUE(atlas.initWithFile(path(name)));
    ASSERT_EQ(atlas.getWidth(), 13 * cellW);
    ASSERT_EQ(atlas.getHeight(), cellH);
    const std::uint8_t* rgba = atlas.getData().data();
    for (int cell = 0; cell < 13; ++cell) {
      // Counts the cell's pixels that are more than half opaque, reading the fourth byte of each
      // RGBA pixel. In the small atlas, x 32 on row 1 has its alpha at (208 + 32) * 4 + 3 = 963.
      int covered = 0;
      for (int y = 0; y < cellH; ++y)
        for (int x = cell * cellW; x < (cell + 1) * cellW; ++x)
          covered += rgba[(y * atlas.getWidth() + x) * 4 + 3] > 128;
      EXPECT_GT(covered, 0) << "cell " << cell << " is empty";
    }
  }
}

struct Sound {
  // Zeroed because libsndfile expects a cleared format field when opening a file to read.
  SF_INFO info{};
  std::vector<float> samples;
};

// Reads the whole file as floats, interleaved by channel. It returns false when no frame could be
// read, so after success samples is not empty.
bool readSound(const std::string& file, Sound& out) {
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &out.info);
  if (!f) return false;
  out.samples.resize(static_cast<std::size_t>(out.info.frames * out.info.channels));
  const sf_count_t got = sf_readf_float(f, out.samples.data(), out.info.frames);
  sf_close(f);
  // Fewer frames may arrive than the header announced; cutting the rest off keeps padding zeros
  // from passing as the end of the sound.
  out.samples.resize(static_cast<std::size_t>(got * out.info.channels));
  return got > 0;
}

// Mono so the engine can pan effects; audible but not clipping.
TEST_F(AssetFolder, SoundsAreMonoAndMixedBelowFullScale) {
  std::vector<std::string> faults;
  for (const auto& name : readRequired().files) {
    if (!name.ends_with(".wav") && !name.ends_with(".mp3")) continue;
    Sound s;
    if (!readSound(path(name), s)) {
      faults.push_back(name + " cannot be read");
      continue;
    }
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::fabs(v));
    if (s.info.channels != 1) faults.push_back(name + " is not mono");
    // Both limits are exclusive: silence peaks at 0 and fails, and so does a sound that reaches
    // full scale at 1.
    if (!(peak > 0.1f && peak < 0.99f)) faults.push_back(name + " peaks at " + std::to_string(peak));
  }
  EXPECT_TRUE(faults.empty()) << join(faults);
}

// The engine sound repeats for the whole race: the step from its last sample back to its first must be no
// larger than the steps inside it, or every repeat clicks.
TEST_F(AssetFolder, EngineLoopJoinsWithoutAJump) {
  Sound s;
  ASSERT_TRUE(readSound(path("atv.wav"), s));
  // Neighbouring samples are neighbouring moments only in a mono file. If the largest inner step
  // is 0.05, a loop ending at 0.02 and starting at 0.04 passes, as its joint is a step of 0.02.
  float largestStep = 0;
  for (std::size_t i = 1; i < s.samples.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(s.samples[i] - s.samples[i - 1]));
  EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), largestStep);
}

TEST_F(AssetFolder, ParticleDefinitionsNameATextureThatExists) {
  for (const char* name : {"smokeFallingIPad.plist", "smokeFallingIPhone.plist"}) {
    Dictionary* dict = PlistReader::dictionaryWithContentsOfFile(path(name));
    ASSERT_NE(dict, nullptr) << name;
    const std::string texture = PlistReader::stringFor(dict, "textureFileName");
    EXPECT_TRUE(fs::is_regular_file(path(texture))) << name << " names " << texture;
    // With a limit of zero the effect could never show a particle.
    EXPECT_GT(PlistReader::numberFor(dict, "maxParticles"), 0) << name;
  }
}

}  // namespace
