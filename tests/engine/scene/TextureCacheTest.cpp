/*
 * Follows pictures from file to RGBA bytes and through the texture cache. Image decodes a file
 * directly, whereas TextureCache::addImage hands out one shared Texture2D per file, whose pixels
 * normally wait until getPixels or prefetchPixels asks for them. Between those two steps the tests
 * release pixels, damage, replace or delete files, and then check what comes back. Tests that
 * count or search log lines clear logged first, so that the lines found belong to the step being
 * checked.
 */
#include "engine/scene/TextureCache.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/Image.h"

namespace engine {
namespace {

using TextureCacheTest = kestro::test::DrawingTest;

TEST_F(TextureCacheTest, DecodesPngAndJpegToStraightRgba) {
  writePng("a.png", 3, 2, 10, 20, 30, 40);
  writeJpeg("b.jpg", 8, 8, 200, 40, 40);

  Image png;
  ASSERT_TRUE(png.initWithFile("a.png"));
  EXPECT_EQ(png.getWidth(), 3);
  EXPECT_EQ(png.getHeight(), 2);
  ASSERT_EQ(png.getData().size(), 3u * 2u * 4u);
  // Straight alpha: the colour stays 10, 20, 30 beside alpha 40, where premultiplied bytes would
  // be about 2, 3, 5.
  EXPECT_EQ(std::vector<std::uint8_t>(png.getData().begin(), png.getData().begin() + 4),
            (std::vector<std::uint8_t>{10, 20, 30, 40}));

  Image jpeg;
  ASSERT_TRUE(jpeg.initWithFile("b.jpg"));
  EXPECT_EQ(jpeg.getWidth(), 8);
  ASSERT_EQ(jpeg.getData().size(), 8u * 8u * 4u);
  const auto& p = jpeg.getData();
  // JPEG is lossy, so the colours may drift a little; it stores no alpha, so that byte is filled
  // with 255.
  EXPECT_NEAR(p[0], 200, 4);
  EXPECT_NEAR(p[1], 40, 4);
  EXPECT_NEAR(p[2], 40, 4);
  EXPECT_EQ(p[3], 255);
}

TEST_F(TextureCacheTest, UnreadablePicturesGiveNullAndNameTheFile) {
  writePng("good.png", 4, 4);
  const std::string good = dir.read("good.png");
  dir.write("truncated.png", good.substr(0, good.size() / 2));
  dir.write("text.png", "not a picture");
  // Starts like a JPEG, then ends before any picture size can be read.
  dir.write("truncated.jpg", std::string("\xFF\xD8\xFF\xE0", 4));

  for (const char* name : {"truncated.png", "text.png", "truncated.jpg", "missing.png"}) {
    SCOPED_TRACE(name);
    logged.clear();
    EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
    EXPECT_TRUE(loggedContaining(name));
  }
  // A refused file leaves no entry behind in the cache.
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

// Headless runs never draw: a picture file costs its header until someone asks for its pixels.
TEST_F(TextureCacheTest, PixelsAreDecodedWhenFirstAskedForAndComeBackAfterRelease) {
  writePng("sheet.png", 3, 2, 10, 20, 30, 40);
  writeJpeg("photo.jpg", 8, 8, 200, 40, 40);
  for (const char* name : {"sheet.png", "photo.jpg"}) {
    SCOPED_TRACE(name);
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPixelsInMemory());
    EXPECT_TRUE(texture->canReloadPixels());
    // Copied, because the texture's own buffer is given up by releasePixels below.
    const std::vector<std::uint8_t> first = texture->getPixels();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(texture->getPixelsWide() * texture->getPixelsHigh() * 4));
    EXPECT_TRUE(texture->hasPixelsInMemory());
    texture->releasePixels();
    EXPECT_FALSE(texture->hasPixelsInMemory());
    // Bytes fetched ahead must equal the ones decoded on demand.
    texture->prefetchPixels();
    EXPECT_EQ(texture->getPixels(), first);
  }
  // The two iterators come from separate calls, so this relies on addImage returning the same
  // texture and on getPixels returning a reference to its buffer.
  EXPECT_EQ(std::vector<std::uint8_t>(TextureCache::getInstance().addImage("sheet.png")->getPixels().begin(),
                                      TextureCache::getInstance().addImage("sheet.png")->getPixels().begin() + 4),
            (std::vector<std::uint8_t>{10, 20, 30, 40}));

  // Pixels made in memory have nowhere to come back from, and pixels put in replace the file's.
  RefPtr<Texture2D> made(Texture2D::createWithRGBA(std::vector<std::uint8_t>(16, 7), 2, 2));
  // There is no file to reload from, so the release must leave these 2 x 2 x 4 = 16 bytes in
  // place.
  made->releasePixels();
  EXPECT_EQ(made->getPixels(), std::vector<std::uint8_t>(16, 7));
  Texture2D* sheet = TextureCache::getInstance().addImage("sheet.png");
  // 3 x 2 x 4 = 24 bytes, the size of the picture they replace. If the release below dropped them,
  // the file's 10, 20, 30, 40 would come back.
  sheet->replacePixels(std::vector<std::uint8_t>(24, 9));
  sheet->releasePixels();
  EXPECT_EQ(sheet->getPixels(), std::vector<std::uint8_t>(24, 9));
}

// A file whose header reads but whose pixels do not: one log line naming it, then it draws as
// nothing (transparent) rather than failing every frame.
TEST_F(TextureCacheTest, PixelsThatNoLongerDecodeAreTransparentWithOneLogLine) {
  writePng("broken.png", 16, 16, 10, 20, 30, 40);
  writePng("replaced.png", 16, 16);
  std::string bytes = dir.read("broken.png");
  const auto idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // Skips the four letters of the chunk type and the two-byte zlib header, then garbles eight
  // bytes of compressed data. The picture's header stays whole, so addImage still accepts the file
  // and the failure comes when the pixels are decoded.
  for (std::size_t i = idat + 6; i < idat + 14; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  dir.write("broken.png", bytes);

  Texture2D* broken = TextureCache::getInstance().addImage("broken.png");
  Texture2D* replaced = TextureCache::getInstance().addImage("replaced.png");
  ASSERT_NE(broken, nullptr);
  ASSERT_NE(replaced, nullptr);
  writePng("replaced.png", 8, 8);  // the file changed size since its header was read

  for (Texture2D* texture : {broken, replaced}) {
    logged.clear();
    // The buffer keeps the 16 x 16 size read from the header when the picture was added, even
    // where the file now holds 8 x 8.
    EXPECT_EQ(texture->getPixels(), std::vector<std::uint8_t>(16 * 16 * 4, 0));
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_TRUE(loggedContaining(texture == broken ? "broken.png" : "replaced.png"));
    logged.clear();
    // Asking again after a release must stay silent, so the failure has to be remembered along
    // with the texture.
    texture->releasePixels();
    texture->getPixels();
    EXPECT_TRUE(logged.empty());
  }
}

// With a GPU backend the file is read as the picture is added and decoded on a worker meanwhile.
TEST_F(TextureCacheTest, DecodingAheadReadsTheFileWhenThePictureIsAdded) {
  writePng("ahead.png", 5, 3, 1, 2, 3, 4);
  writePng("later.png", 5, 3, 1, 2, 3, 4);
  TextureCache::getInstance().setDecodesAhead(true);
  Texture2D* ahead = TextureCache::getInstance().addImage("ahead.png");
  // The setting counts at the moment a picture is added, so switching it off here affects
  // later.png and not ahead.png.
  TextureCache::getInstance().setDecodesAhead(false);
  Texture2D* later = TextureCache::getInstance().addImage("later.png");
  ASSERT_TRUE(ahead && later);
  // With both files gone, only bytes read earlier can still produce a picture.
  std::filesystem::remove(dir.path() / "ahead.png");
  std::filesystem::remove(dir.path() / "later.png");

  EXPECT_EQ(std::vector<std::uint8_t>(ahead->getPixels().begin(), ahead->getPixels().begin() + 4),
            (std::vector<std::uint8_t>{1, 2, 3, 4}));
  logged.clear();
  // Only the header of this file had been read, so its size is known but its 60 bytes come back as
  // zeros.
  EXPECT_EQ(later->getPixels(), std::vector<std::uint8_t>(5 * 3 * 4, 0));
  EXPECT_TRUE(loggedContaining("later.png"));
}

TEST_F(TextureCacheTest, DecodesOncePerFileAndSizesInPoints) {
  writePng("sheet.png", 8, 4);
  Director::getInstance().setContentScaleFactor(2.0f);
  Texture2D* first = TextureCache::getInstance().addImage("sheet.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextureCache::getInstance().addImage("sheet.png"), first);
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
  EXPECT_EQ(first->getPixelsWide(), 8);
  // Size in points is pixels divided by the scale factor: 8 x 4 at factor 2 is 4 x 2.
  EXPECT_EQ(first->getContentSize(), Size(4, 2));

  RefPtr<Texture2D> held(first);
  // Drops the autoreleased references first, so that held is what keeps the texture through the
  // first sweep. After held.reset() the cache is the last owner and the second sweep removes the
  // texture, so first must not be used any more.
  AutoreleasePool::getInstance().clear();
  TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
  held.reset();
  TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

}  // namespace
}  // namespace engine
