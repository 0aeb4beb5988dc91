/*
 * Draws one small scene through the real GL renderer into a hidden window and checks single pixels
 * and the number of draw calls. The fixture writes its own pictures and font to a temporary
 * folder, opens the window, then joins the Director, a HeadlessDriver and the renderer. One step
 * of the driver renders the frame, and the test samples the pixels read back from it. The
 * Director, the caches, the search paths and the autorelease pool are shared by the whole process,
 * so TearDown clears them for whatever runs next.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include "GlTestSupport.h"

#include <memory>
#include <vector>

#include "backends/headless/HeadlessDriver.h"
#include "backends/sdl/GlesRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/TempDir.h"

using engine::Color4B;
using engine::Director;

namespace {

// Window size in points. pixel() also takes it as the row length of the picture read back, so its
// arithmetic needs one drawable pixel to a point.
constexpr int kW = 96, kH = 64;

// An 8 x 4 sheet: a red cell and a green cell of 4 x 4, listed in a frame-list property list.
void writeSheet(const kestro::test::TempDir& dir) {
  std::vector<std::uint8_t> rgba(8 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Four bytes to a pixel, rows without padding: pixel (5, 2) starts at byte (2 * 8 + 5) * 4 =
      // 84.
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 8 + x) * 4)];
      p[0] = x < 4 ? 255 : 0, p[1] = x < 4 ? 0 : 255, p[2] = 0, p[3] = 255;
    }
  }
  ASSERT_TRUE(engine::Image::writePng((dir.path() / "sheet.png").string(), rgba.data(), 8, 4));
  // One entry of the frame list. x is the left edge of the cell, so green.png at 4 gets the
  // rectangle {{4,0},{4,4}}. The source size equals the cell and the offset is zero, so the
  // sprites are not trimmed.
  const auto frame = [](const char* name, int x) {
    return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
           ",0},{4,4}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{4,4}</string></dict>";
  };
  dir.write("sheet.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                frame("red.png", 0) + frame("green.png", 4) +
                "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
  // A font whose only glyph, 'A', is a solid white 4 x 4 block.
  std::vector<std::uint8_t> white(4 * 4 * 4, 255);
  ASSERT_TRUE(engine::Image::writePng((dir.path() / "font.png").string(), white.data(), 4, 4));
  // The advance equals the glyph width, so neighbouring letters touch: "AA" is 8 wide before
  // scaling.
  dir.write("font.fnt",
            "info face=\"block\" size=4\ncommon lineHeight=4 base=4 scaleW=4 scaleH=4 pages=1\n"
            "page id=0 file=\"font.png\"\nchars count=1\n"
            "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=0\n");
}

// Sprites from a sheet, a batch node and a label drawn by the real GL backend offscreen.
class GlesSceneTest : public testing::Test {
protected:
  void SetUp() override {
    // The final 0 keeps a video driver that the environment has already chosen. This has to be set
    // before the window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    writeSheet(dir_);
    engine::FileUtils::getInstance().setSearchPaths({dir_.str()});
    engine::sdl::SdlWindow::Options options;
    options.points = {kW, kH};
    options.hidden = true;
    window_ = engine::sdl::SdlWindow::open(options);
    ASSERT_NE(window_, nullptr);
    kestro::test::pinGlDrivers();
    renderer_ = std::make_unique<engine::sdl::GlesRenderer>();
    renderer_->setViewSize(window_->getSizeInPoints(), window_->getDrawableWidth(), window_->getDrawableHeight());
    // Opaque blue occurs in neither the sheet nor the label, so a pixel nothing was drawn on can
    // be told apart.
    renderer_->setClearColor(0, 0, 1, 1);
    Director::getInstance().reset();
    Director::getInstance().setWinSize({kW, kH});
    // The driver gets a plain pointer and does not own the renderer, so renderer_ must outlive
    // driver_.
    driver_ = std::make_unique<engine::HeadlessDriver>(renderer_.get());
  }
  // Goes from user to used: the driver before the renderer it points to, cached textures while the
  // renderer and window still exist, the window last. It also runs after a failed SetUp, when some
  // of the pointers are still null, and reset() accepts that.
  void TearDown() override {
    Director::getInstance().reset();
    driver_.reset();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BMFontConfiguration::purgeCachedData();
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::AutoreleasePool::getInstance().clear();
    renderer_.reset();
    window_.reset();
  }
  // y counts upwards from the bottom, as scene positions do, but the picture is stored top row
  // first. (12, 12) is therefore in row 63 - 12 = 51, at byte (51 * 96 + 12) * 4 = 19632.
  Color4B pixel(const std::vector<std::uint8_t>& pixels, int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(((kH - 1 - y) * kW + x) * 4);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }

  kestro::test::TempDir dir_;
  std::unique_ptr<engine::sdl::SdlWindow> window_;
  std::unique_ptr<engine::sdl::GlesRenderer> renderer_;
  std::unique_ptr<engine::HeadlessDriver> driver_;
};

TEST_F(GlesSceneTest, SpritesBatchNodeAndLabelDrawWithOneCallEach) {
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  engine::Scene* scene = engine::Scene::create();

  engine::Sprite* red = engine::Sprite::createWithSpriteFrameName("red.png");
  ASSERT_NE(red, nullptr);
  red->setScale(4);
  red->setPosition(12, 12);  // anchored at its centre: covers 4..20
  scene->addChild(red, 0);

  engine::Label* label = engine::Label::createWithBMFont("font.fnt", "AA");
  ASSERT_NE(label, nullptr);
  label->setColor({255, 255, 0});
  label->setAnchorPoint({0, 0});
  label->setScale(2);
  label->setPosition(40, 40);  // two glyphs: 40..56 wide, 40..48 high
  scene->addChild(label, 1);

  engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("sheet.png");
  ASSERT_NE(batch, nullptr);
  // Each sprite is 8 x 8 but the columns are 6 apart and the rows 2, so they overlap. The last
  // one, i = 49, lands at x = 60 + 4 * 6 = 84 and y = 6 + 9 * 2 = 24.
  for (int i = 0; i < 50; ++i) {
    engine::Sprite* green = engine::Sprite::createWithSpriteFrameName("green.png");
    green->setScale(2);
    green->setPosition(static_cast<float>(60 + (i % 5) * 6), static_cast<float>(6 + (i / 5) * 2));
    batch->addChild(green);
  }
  scene->addChild(batch, 2);

  Director::getInstance().runWithScene(scene);
  driver_->step(1.0f / 60.0f);
  const std::vector<std::uint8_t> pixels = renderer_->readPixels();

  EXPECT_EQ(pixel(pixels, 12, 12), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(pixel(pixels, 2, 2), (Color4B{0, 0, 255, 255}));
  // Centres of the first and second glyph, 8 wide each after scaling. The font is white, so yellow
  // shows that the label's colour was applied to both.
  EXPECT_EQ(pixel(pixels, 44, 44), (Color4B{255, 255, 0, 255}));
  EXPECT_EQ(pixel(pixels, 52, 44), (Color4B{255, 255, 0, 255}));
  // The centre of the last (topmost) batched sprite.
  EXPECT_EQ(pixel(pixels, 84, 24), (Color4B{0, 255, 0, 255}));
  // Sprite, label, and all fifty batched sprites in one.
  EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 3u);
}

}  // namespace
