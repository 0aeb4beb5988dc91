#include "engine/scene/TextureCache.h"

#include <cstdlib>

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
  EXPECT_EQ(std::vector<std::uint8_t>(png.getData().begin(), png.getData().begin() + 4),
            (std::vector<std::uint8_t>{10, 20, 30, 40}));

  Image jpeg;
  ASSERT_TRUE(jpeg.initWithFile("b.jpg"));
  EXPECT_EQ(jpeg.getWidth(), 8);
  ASSERT_EQ(jpeg.getData().size(), 8u * 8u * 4u);
  const auto& p = jpeg.getData();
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
  dir.write("truncated.jpg", std::string("\xFF\xD8\xFF\xE0", 4));

  for (const char* name : {"truncated.png", "text.png", "truncated.jpg", "missing.png"}) {
    SCOPED_TRACE(name);
    logged.clear();
    EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
    EXPECT_TRUE(loggedContaining(name));
  }
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, DecodesOncePerFileAndSizesInPoints) {
  writePng("sheet.png", 8, 4);
  Director::getInstance().setContentScaleFactor(2.0f);
  Texture2D* first = TextureCache::getInstance().addImage("sheet.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextureCache::getInstance().addImage("sheet.png"), first);
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
  EXPECT_EQ(first->getPixelsWide(), 8);
  EXPECT_EQ(first->getContentSize(), Size(4, 2));

  RefPtr<Texture2D> held(first);
  AutoreleasePool::getInstance().clear();
  TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
  held.reset();
  TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

}  // namespace
}  // namespace engine
