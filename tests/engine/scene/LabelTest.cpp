/*
 * Lays out text with Label and LabelAtlas over small fonts written to a temporary folder, then
 * compares quads, sizes and texture coordinates with values worked out by hand. Most tests share
 * the font from SetUp, which knows only A (65) and V (86) and ends in a deliberately bad line.
 * Others write broken fonts to tell damage that costs one glyph from damage that costs the whole
 * font. One test puts a label in the scene and draws frames, so the renderer's counts and final
 * positions are covered as well.
 */
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/LabelAtlas.h"

namespace engine {
namespace {

class LabelTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    writePng("fonts/font.png", 32, 32);
    dir.write("fonts/font.fnt",
              "info face=\"Test Font\" size=10 bold=0\r\n"
              "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\r\n"
              "page id=0 file=\"font.png\"\r\n"
              "chars count=2\r\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=1 yoffset=2 xadvance=5 page=0 chnl=15\r\n"
              "char id=86 x=4 y=0 width=4 height=6 xoffset=0 yoffset=2 xadvance=5 page=0 chnl=15\r\n"
              "kernings count=1\r\n"
              "kerning first=65 second=86 amount=-1\r\n"
              "char id=1e20 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5\r\n");
  }
  // Rebuilds the box from two opposite corners, which is enough for upright quads but not for
  // rotated ones.
  static Rect box(const Quad& q) {
    return {q.bl.position, Size(q.tr.position.x - q.bl.position.x, q.tr.position.y - q.bl.position.y)};
  }
};

TEST_F(LabelTest, TwoLinesUseAdvanceKerningAndLineHeight) {
  Label* label = Label::createWithBMFont("fonts/font.fnt", "AV\nA");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getLineCount(), 2u);
  // A advances 5, the kerning takes back 1 and V advances 5, so the wider line is 9; two lines of
  // height 10 make 20.
  EXPECT_EQ(label->getContentSize(), Size(9, 20));
  const auto& glyphs = label->getGlyphQuads();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(box(glyphs[0].quad), Rect(1, 12, 4, 6));  // top 20 - yoffset 2
  EXPECT_EQ(box(glyphs[1].quad), Rect(4, 12, 4, 6));  // pen 5, kerning -1
  EXPECT_EQ(box(glyphs[2].quad), Rect(1, 2, 4, 6));   // one line height down
  EXPECT_FLOAT_EQ(glyphs[1].quad.tl.u, 4 / 32.0f);
  // Texture rows count downwards from the top of the page, so the bottom of a glyph 6 high at y=0
  // lies at 6/32.
  EXPECT_FLOAT_EQ(glyphs[1].quad.bl.v, 6 / 32.0f);
}

TEST_F(LabelTest, CentredLinesSitUnderTheMiddleOfTheWidest) {
  Label* label = Label::createWithBMFont("fonts/font.fnt", "AV\nA");
  ASSERT_NE(label, nullptr);
  label->setAlignment(Label::Alignment::Center);
  EXPECT_EQ(label->getContentSize(), Size(9, 20)) << "the box stays the widest line's";
  const auto& glyphs = label->getGlyphQuads();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(box(glyphs[0].quad), Rect(1, 12, 4, 6)) << "the widest line does not move";
  // The short line is 5 wide and lacks 4 of the widest, so it moves by 2, from x 1 to 3.
  EXPECT_EQ(box(glyphs[2].quad), Rect(3, 2, 4, 6)) << "the short line moves by half of what it lacks";
  EXPECT_EQ(glyphs[2].line, 1);
  label->setString("A\nAV");
  EXPECT_EQ(box(label->getGlyphQuads()[0].quad), Rect(3, 12, 4, 6)) << "kept for the next text";
}

TEST_F(LabelTest, DrawsAsOneQuadCommandWithColourAndAnchor) {
  Label* label = Label::createWithBMFont("fonts/font.fnt", "AV");
  label->setColor({255, 0, 0});
  label->setAnchorPoint({0, 0});
  label->setPosition(100, 100);
  scene->addChild(label);
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().commands, 1u);
  EXPECT_EQ(renderer.getLastFrameStats().quads, 2u);
  // With the anchor at the lower left, A starts at 100 + xoffset 1, and its bottom is 10 - yoffset
  // 2 - height 6 = 2 above 100.
  EXPECT_EQ(renderer.getLastFrameQuads()[0].bl.position, Vec2(101, 102));
  EXPECT_EQ(renderer.getLastFrameQuads()[0].bl.color, (Color4B{255, 0, 0, 255}));

  label->setString("A");
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().quads, 1u);
  EXPECT_EQ(label->getContentSize(), Size(5, 10));
}

TEST_F(LabelTest, UnknownCharactersAreSkippedAndReportedOnce) {
  Label* label = Label::createWithBMFont("fonts/font.fnt", "AzzA");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getGlyphQuads().size(), 2u);
  EXPECT_TRUE(loggedContaining("font.fnt:9: unusable char line"));
  // 122 is the code of 'z', which occurs twice in the text but may be reported only once.
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& l) { return l.find("122") != std::string::npos; }),
            1);
  label->setString("");
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, UnusableFontsMakeNoLabel) {
  // In turn: no common line, no page line, a page image that does not exist and, in the list
  // below, a font file that is not there. Each report must name the font.
  dir.write("fonts/nocommon.fnt", "page id=0 file=\"font.png\"\n");
  dir.write("fonts/nopage.fnt", "common lineHeight=10 base=8\n");
  dir.write("fonts/badpage.fnt", "common lineHeight=10\npage id=0 file=\"absent.png\"\n");
  for (const char* name : {"fonts/nocommon.fnt", "fonts/nopage.fnt", "fonts/badpage.fnt", "fonts/missing.fnt"}) {
    SCOPED_TRACE(name);
    logged.clear();
    EXPECT_EQ(Label::createWithBMFont(name, "A"), nullptr);
    EXPECT_TRUE(loggedContaining(name));
  }
}

TEST_F(LabelTest, CharLinesWithNumbersThatAreNotWholeAndFiniteAreSkipped) {
  // from_chars reads the "inf" of "info" and "nan" of "nanny"; such a line must not keep the partial value.
  const char* lines[] = {"char id=66 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=info",
                         "char id=66 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=nanny",
                         "char id=66 x=0 y=0 width=inf height=6 xoffset=0 yoffset=0 xadvance=5 page=0",
                         "char id=66 x=0 y=0 width=4 height=6 xoffset=nan yoffset=0 xadvance=5 page=0",
                         "char id=66 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=1e39 page=0"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // Every round rewrites the same file name, so without the purge a cached configuration could
    // answer for the line before.
    BMFontConfiguration::purgeCachedData();
    logged.clear();
    dir.write("fonts/odd.fnt", std::string("common lineHeight=10 base=8\npage id=0 file=\"font.png\"\n") + line + "\n");
    BMFontConfiguration* config = BMFontConfiguration::create("fonts/odd.fnt");
    // A bad char line costs only its glyph and the font stays usable; a bad lineHeight, checked
    // after the loop, refuses the whole font.
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getGlyph(66), nullptr);
    EXPECT_TRUE(loggedContaining("odd.fnt:3:"));
  }
  dir.write("fonts/oddheight.fnt", "common lineHeight=inf base=8\npage id=0 file=\"font.png\"\n");
  EXPECT_EQ(BMFontConfiguration::create("fonts/oddheight.fnt"), nullptr);
}

TEST_F(LabelTest, AtlasLabelMapsCharactersToGridCells) {
  writePng("digits.png", 64, 66);  // 4 x 3 cells of 16 x 22: ". / 0 1", "2 3 4 5", "6 7 8 9"
  LabelAtlas* label = LabelAtlas::create("0.00", "digits.png", 16, 22, '.');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(64, 22));
  ASSERT_EQ(label->getQuads().size(), 4u);
  // A cell's index is the character's distance from the first one: '0' - '.' is 2, and column 2 of
  // 4 starts at 32/64.
  EXPECT_FLOAT_EQ(label->getQuads()[0].tl.u, 0.5f);  // '0': column 2, row 0
  EXPECT_FLOAT_EQ(label->getQuads()[1].tl.u, 0.0f);  // '.'
  EXPECT_EQ(label->getQuads()[3].bl.position, Vec2(48, 0));

  label->setString("7");
  ASSERT_EQ(label->getQuads().size(), 1u);
  // '7' - '.' is 9; with four cells to a row that is row 2, column 1.
  EXPECT_FLOAT_EQ(label->getQuads()[0].tl.u, 0.25f);  // column 1, row 2
  EXPECT_FLOAT_EQ(label->getQuads()[0].tl.v, 44 / 66.0f);
  EXPECT_EQ(label->getContentSize(), Size(16, 22));

  // 'A' is 19 places after '.', beyond the 12 cells of the picture.
  label->setString("1A1");  // no cell for 'A': blank, width kept
  EXPECT_EQ(label->getQuads().size(), 2u);
  EXPECT_EQ(label->getContentSize(), Size(48, 22));
  EXPECT_TRUE(loggedContaining("65"));

  // A cell 100 wide does not fit even once into a picture 64 wide, so no label is made.
  EXPECT_EQ(LabelAtlas::create("0", "digits.png", 100, 22, '.'), nullptr);
}

}  // namespace
}  // namespace engine
