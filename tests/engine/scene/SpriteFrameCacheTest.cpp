/*
 * Builds small sprite sheets on disk, loads them through the singleton SpriteFrameCache and checks
 * the frames and the sprite quads made from them. plist and format2Frame assemble the list text.
 * SheetTest writes one 8 x 8 sheet and loads it before each of its tests, so those start with a
 * filled cache, while the tests on SpriteFrameCacheTest write their own lists. Frame counts are
 * compared exactly, so a test needs a cache that holds nothing but its own frames.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

using SpriteFrameCacheTest = kestro::test::DrawingTest;

// Both arguments are the inside of a dict, already written as plist XML. They go in unescaped, so
// a name holding & or < would break the document.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// The strings are passed through unchecked, which is what lets the sheet below hold a malformed
// rect. A rect reads {{x,y},{w,h}}, an offset {x,y} and a size {w,h}.
std::string format2Frame(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                         const std::string& sourceSize) {
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
         offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" +
         sourceSize + "</string></dict>";
}

// An 8 x 8 sheet: a plain frame, a frame stored turned clockwise, a trimmed frame, a broken one.
void writeFormat2Sheet(const kestro::test::TempDir& dir) {
  // The texture name has no folder, so sheet.png must be found beside the list, under sheets/.
  // rot.png gives its upright size, 3 x 2, although it covers 2 x 3 in the sheet; bad.png has no
  // size pair.
  dir.write("sheets/sheet.plist",
            plist(format2Frame("plain.png", "{{0,0},{4,2}}", "{0,0}", false, "{4,2}") +
                      format2Frame("rot.png", "{{4,0},{3,2}}", "{0,0}", true, "{3,2}") +
                      format2Frame("trim.png", "{{0,4},{2,2}}", "{1,-1}", false, "{6,4}") +
                      format2Frame("bad.png", "{{0,4}}", "{0,0}", false, "{1,1}"),
                  "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
}

class SheetTest : public SpriteFrameCacheTest {
protected:
  void SetUp() override {
    SpriteFrameCacheTest::SetUp();
    // The picture must exist before the list is loaded, because a list whose texture is absent is
    // refused.
    writePng("sheets/sheet.png", 8, 8);
    writeFormat2Sheet(dir);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // sheet being loaded.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/sheet.plist"));
  }
  // Coordinates are fractions of the 8 pixel sheet and v grows downwards, so v = 0 is the top row.
  static void expectUV(const QuadVertex& v, float u, float vv) {
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
  }
};

TEST_F(SheetTest, LoadsFramesBesideTheListAndSkipsABrokenOne) {
  auto& cache = SpriteFrameCache::getInstance();
  // The list has four entries; the malformed one is dropped and logged without failing the load.
  EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
  EXPECT_TRUE(loggedContaining("bad.png"));
  SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getRect(), Rect(0, 0, 4, 2));
  EXPECT_FALSE(plain->isRotated());
  // The texture's cache key is the list's folder joined with the name from the metadata.
  EXPECT_EQ(plain->getTexture(), TextureCache::getInstance().getTextureForKey("sheets/sheet.png"));
}

TEST_F(SheetTest, RotatedFrameMapsCornersToTheTurnedArea) {
  Sprite* sprite = Sprite::createWithSpriteFrameName("rot.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(3, 2));
  const Quad& q = sprite->getQuad();
  // Stored as 2 wide x 3 high at (4, 0), turned clockwise: the picture's bottom-left is the
  // area's top-left.
  expectUV(q.bl, 4 / 8.0f, 0);
  // Going right in the picture goes down the sheet (v from 0 to 3/8), and going up in the picture
  // goes right in the sheet (u from 4/8 to 6/8).
  expectUV(q.br, 4 / 8.0f, 3 / 8.0f);
  expectUV(q.tl, 6 / 8.0f, 0);
  expectUV(q.tr, 6 / 8.0f, 3 / 8.0f);
  EXPECT_EQ(q.tr.position, Vec2(3, 2));
}

TEST_F(SheetTest, TrimmedFrameSitsAtItsOffsetInsideTheSourceSize) {
  Sprite* sprite = Sprite::createWithSpriteFrameName("trim.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
  // Centre of the 2 x 2 picture at (1, -1) from the centre of the 6 x 4 source.
  EXPECT_EQ(sprite->getQuad().bl.position, Vec2(3, 0));
  // Bottom-left is ((6 - 2) / 2 + 1, (4 - 2) / 2 - 1) = (3, 0); the 2 x 2 picture size is added
  // for this corner.
  EXPECT_EQ(sprite->getQuad().tr.position, Vec2(5, 2));
  expectUV(sprite->getQuad().tl, 0, 4 / 8.0f);
  sprite->setFlippedX(true);
  // A flip mirrors the trim offset too: x becomes 2 - 1 = 1, while the texture's left and right
  // edges change places.
  EXPECT_EQ(sprite->getQuad().bl.position, Vec2(1, 0));
  expectUV(sprite->getQuad().tl, 2 / 8.0f, 4 / 8.0f);
}

TEST_F(SheetTest, MissingFrameLogsAndMakesNoSprite) {
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
  EXPECT_TRUE(loggedContaining("nope.png"));
  // A sprite asked to show an unknown frame keeps its picture.
  Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
  sprite->setSpriteFrame("nope.png");
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 4, 2));
}

TEST_F(SheetTest, LoadsOnceAndRemovesByFile) {
  auto& cache = SpriteFrameCache::getInstance();
  // SetUp has already loaded this list, so the second call reports success and adds no frames.
  EXPECT_TRUE(cache.addSpriteFramesWithFile("sheets/sheet.plist"));
  EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
  // This frame shares the sheet's texture but did not come from the list, so removal by file has
  // to leave it alone.
  cache.addSpriteFrame(
      SpriteFrame::createWithTexture(cache.findSpriteFrame("plain.png")->getTexture(), Rect(0, 0, 1, 1)), "other.png");
  cache.removeSpriteFramesFromFile("sheets/sheet.plist");
  EXPECT_EQ(cache.getSpriteFrameCount(), 1u);
  EXPECT_NE(cache.findSpriteFrame("other.png"), nullptr);
  EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("sheets/sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, Format3InPixelsOfAHighResolutionSheet) {
  writePng("hd.png", 16, 16);
  dir.write("hd.plist", plist("<key>a.png</key><dict><key>textureRect</key><string>{{2,4},{8,6}}</string>"
                              "<key>spriteOffset</key><string>{2,0}</string><key>textureRotated</key><true/>"
                              "<key>spriteSourceSize</key><string>{12,6}</string>"
                              "<key>aliases</key><array><string>alias.png</string></array></dict>",
                              "<key>format</key><integer>3</integer>"));
  // A factor of 2 halves every pixel value in the list: the rect {2,4,8,6} becomes (1,2,4,3), the
  // offset 2 becomes 1 and the source size 12 x 6 becomes 6 x 3.
  Director::getInstance().setContentScaleFactor(2.0f);
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd.plist"));  // texture: hd.png
  SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName("a.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getRect(), Rect(1, 2, 4, 3));
  EXPECT_TRUE(frame->isRotated());
  EXPECT_EQ(frame->getOffset(), Vec2(1, 0));
  EXPECT_EQ(frame->getOriginalSize(), Size(6, 3));
  // An alias leads to the same frame object, not to an equal copy.
  EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("alias.png"), frame);
}

TEST_F(SpriteFrameCacheTest, UnusableListsAreRefusedWithALogLine) {
  writePng("t.png", 4, 4);
  dir.write("noframes.plist", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>");
  dir.write("format9.plist", plist("", "<key>format</key><integer>9</integer>"));
  dir.write("notexture.plist", plist("",
                                     "<key>format</key><integer>2</integer><key>textureFileName</key>"
                                     "<string>absent.png</string>"));
  // In order: a list without a frames dictionary, one of format 9, one naming an absent picture,
  // and one that does not exist.
  for (const char* name : {"noframes.plist", "format9.plist", "notexture.plist", "missing.plist"}) {
    SCOPED_TRACE(name);
    // Cleared on each pass so that a line logged for the previous list cannot satisfy the check.
    logged.clear();
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(name));
    EXPECT_FALSE(logged.empty());
  }
}

}  // namespace
}  // namespace engine
