/*
 * Draws small scenes with the GL ES renderer into a hidden 64 x 48 window and checks single pixels
 * read back from it. A test hands its submissions to draw(), which runs them between beginFrame()
 * and endFrame(); pixel() then fetches the finished picture once and answers from that copy. The
 * clear colour is blue, so blue marks places where nothing was drawn. Besides position, blending
 * and order, the tests cover the number of draw calls and how textures reach the GL again after a
 * change or in a new context.
 */
#include "backends/sdl/GlesRenderer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include "GlTestSupport.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "backends/sdl/SdlWindow.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "support/TempDir.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Quad;
using engine::Rect;
using engine::RefPtr;
using engine::ShaderProgram;
using engine::Texture2D;
using engine::sdl::GlesRenderer;
using engine::sdl::SdlWindow;

namespace {

// pixel() uses these both as points and as pixels, which holds only while the drawable has the
// same size as the window in points.
constexpr int kW = 64, kH = 48;
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kWhite{255, 255, 255, 255};

// The rectangle is x, y, width and height, with y counted upwards; by default the quad shows the
// whole picture.
Quad makeQuad(const Rect& r, Color4B color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  Quad q;
  // v = 0 is the picture's top row, so the bottom corners take v1.
  q.bl = {{r.getMinX(), r.getMinY()}, color, u0, v1};
  q.br = {{r.getMaxX(), r.getMinY()}, color, u1, v1};
  q.tl = {{r.getMinX(), r.getMaxY()}, color, u0, v0};
  q.tr = {{r.getMaxX(), r.getMaxY()}, color, u1, v0};
  return q;
}

// A 4 x 4 sheet of four 2 x 2 cells: green, white / yellow, blue (top row first).
std::vector<std::uint8_t> sheetPixels() {
  std::vector<std::uint8_t> pixels(4 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Color4B c = y < 2 ? (x < 2 ? kGreen : kWhite) : (x < 2 ? kYellow : kBlue);
      // Four bytes a pixel, top row first: x 2, y 0 starts at byte 8 and is white, while x 0, y 2
      // starts at byte 32 and is yellow.
      const std::size_t i = static_cast<std::size_t>((y * 4 + x) * 4);
      pixels[i] = c.r, pixels[i + 1] = c.g, pixels[i + 2] = c.b, pixels[i + 3] = c.a;
    }
  }
  return pixels;
}

RefPtr<Texture2D> makeSheet() { return Texture2D::createWithRGBA(sheetPixels(), 4, 4); }

// GL ES 2 on Mesa's software renderer through SDL's offscreen driver: no display needed.
class GlesRendererTest : public testing::Test {
protected:
  void SetUp() override {
    // The last argument 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlWindow::Options options;
    options.points = {kW, kH};
    options.hidden = true;
    window_ = SdlWindow::open(options);
    ASSERT_NE(window_, nullptr);
    // Only libraries that are already loaded get pinned, so this has to follow the opening of the
    // window.
    kestro::test::pinGlDrivers();
    // The renderer creates its GL objects in the window's context, so the window must be open
    // first.
    renderer_ = std::make_unique<GlesRenderer>();
    ASSERT_TRUE(renderer_->isReady());
    renderer_->setViewSize(window_->getSizeInPoints(), window_->getDrawableWidth(), window_->getDrawableHeight());
    renderer_->setClearColor(0, 0, 1, 1);
  }
  void TearDown() override {
    // Textures go first, then the renderer and last the window, because GL objects can be deleted
    // only while their context exists. Clearing the pool releases autoreleased objects before the
    // renderer goes.
    sheet_.reset();
    engine::AutoreleasePool::getInstance().clear();
    renderer_.reset();
    window_.reset();
  }

  // The pixel at (x, y) in points from the lower left of the last drawn frame.
  Color4B pixel(int x, int y) {
    // Read back at the first question after a frame. draw() empties the copy, so a new frame is
    // not judged by old pixels.
    if (pixels_.empty()) pixels_ = renderer_->readPixels();
    // The rows come top first while y counts from the bottom: y 2 is row 45, so pixel (2, 2)
    // starts at byte (45 x 64 + 2) x 4 = 11528.
    const std::size_t i = static_cast<std::size_t>(((kH - 1 - y) * kW + x) * 4);
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  void draw(const std::function<void()>& submit) {
    pixels_.clear();
    renderer_->beginFrame();
    submit();
    renderer_->endFrame();
  }

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlesRenderer> renderer_;
  // Made with the fixture, before SetUp() opens the window, so creating a texture must not need a
  // context; the upload has to wait for a draw.
  RefPtr<Texture2D> sheet_ = makeSheet();
  std::vector<std::uint8_t> pixels_;
};

TEST_F(GlesRendererTest, ALetterboxedViewDrawsItsPointsBetweenBlackBars) {
  // A 32x48 design in the 64x48 drawable: 16-pixel bars at both sides.
  renderer_->setViewSize({32, 48}, kW, kH);
  renderer_->setViewport({16, 0, 32, 48});
  draw([&] {
    // Eight points from the design's x 0 land on pixels 16 to 23. From there to 47 the blue clear
    // colour shows, while the bars must stay black and not take that blue.
    const Quad red = makeQuad({0, 0, 8, 48}, kRed);  // the design's left edge
    renderer_->addQuads(0, nullptr, BlendFunc::disable(), &red, 1, ShaderProgram::PositionColor);
  });
  for (const auto& [x, colour] :
       {std::pair{2, Color4B{0, 0, 0, 255}}, std::pair{15, Color4B{0, 0, 0, 255}}, std::pair{17, kRed},
        std::pair{22, kRed}, std::pair{30, Color4B{0, 0, 255, 255}}, std::pair{47, Color4B{0, 0, 255, 255}},
        std::pair{49, Color4B{0, 0, 0, 255}}, std::pair{62, Color4B{0, 0, 0, 255}}})
    EXPECT_EQ(pixel(x, 24), colour) << "x " << x;
}

TEST_F(GlesRendererTest, QuadsSheetCellsBlendingAndOrderLandOnTheRightPixels) {
  draw([&] {
    const Quad red = makeQuad({0, 0, 32, 24}, kRed);
    renderer_->addQuads(0, nullptr, BlendFunc::disable(), &red, 1, ShaderProgram::PositionColor);
    // The sheet's top-right cell (white) and bottom-left cell (yellow).
    const Quad cells[2] = {makeQuad({32, 24, 32, 24}, kWhite, 0.5f, 0.0f, 1.0f, 0.5f),
                           makeQuad({0, 24, 32, 24}, kWhite, 0.0f, 0.5f, 0.5f, 1.0f)};
    renderer_->addQuads(0, sheet_.get(), BlendFunc::alphaNonPremultiplied(), cells, 2);
    // Half-transparent white over the red quad.
    const Quad veil = makeQuad({8, 4, 8, 8}, {255, 255, 255, 128});
    // Alpha 128 leaves red at 255 and lifts green and blue from 0 to 255 x 128 / 255 = 128; the
    // checks allow 1 for rounding.
    renderer_->addQuads(0, nullptr, BlendFunc::alphaNonPremultiplied(), &veil, 1);
    // Submitted first but above everything: global z orders before submission.
    const Quad top = makeQuad({40, 4, 8, 8}, kGreen);
    renderer_->addQuads(1, nullptr, BlendFunc::disable(), &top, 1, ShaderProgram::PositionColor);
    // Covers the whole green quad and is submitted after it, so by submission order alone pixel
    // (44, 8) would be red.
    const Quad under = makeQuad({36, 0, 16, 16}, kRed);
    renderer_->addQuads(0, nullptr, BlendFunc::disable(), &under, 1, ShaderProgram::PositionColor);
  });
  EXPECT_EQ(pixel(2, 2), kRed);
  // The middle of the quad shows the middle of its cell, where the neighbouring texels have one
  // colour, so filtering cannot mix in another cell.
  EXPECT_EQ(pixel(48, 36), kWhite);
  EXPECT_EQ(pixel(16, 36), kYellow);
  EXPECT_EQ(pixel(62, 2), kBlue);  // the clear colour where nothing was drawn
  const Color4B veiled = pixel(12, 8);
  EXPECT_EQ(veiled.r, 255);
  EXPECT_NEAR(veiled.g, 128, 1);
  EXPECT_NEAR(veiled.b, 128, 1);
  EXPECT_EQ(pixel(44, 8), kGreen);
  EXPECT_EQ(pixel(37, 1), kRed);
}

TEST_F(GlesRendererTest, CustomCommandDrawsItsVerticesWithTheNodeTransform) {
  engine::VertexBuffer lines, triangle;
  triangle.push({0, 0, kGreen});
  triangle.push({16, 0, kGreen});
  triangle.push({0, 16, kGreen});
  draw([&] {
    // The transform given here comes back as t, and the callback must hand it on. It moves the
    // corner from (0, 0) to (20, 10), so column 22 is inside the triangle and column 18 outside.
    renderer_->addCustomCommand(0, engine::AffineTransform::translation(20, 10),
                                [&](engine::Renderer& r, const auto& t) {
                                  r.drawVertices(triangle, triangle.size(), engine::Primitive::Triangles,
                                                 ShaderProgram::PositionColor, BlendFunc::disable(), t);
                                });
  });
  EXPECT_EQ(pixel(22, 12), kGreen);
  EXPECT_EQ(pixel(18, 12), kBlue);
  EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 1u);

  // An edit is uploaded before the next draw.
  for (auto& v : triangle.edit()) v.color = kYellow;
  // Without a translation the triangle sits at the origin and covers pixel (2, 2). Green there
  // would mean that the vertices of the first upload were drawn again.
  draw([&] {
    renderer_->addCustomCommand(0, engine::AffineTransform::identity(), [&](engine::Renderer& r, const auto& t) {
      r.drawVertices(triangle, triangle.size(), engine::Primitive::Triangles, ShaderProgram::PositionColor,
                     BlendFunc::disable(), t);
    });
  });
  EXPECT_EQ(pixel(2, 2), kYellow);
}

TEST_F(GlesRendererTest, LinesAreOnePixelWideAtOneToOneScale) {
  // Through pixel centres, so the lit pixels do not depend on the rasteriser's tie rules.
  engine::VertexBuffer lines;
  // The translation by 2 turns y 10.5 into 12.5, the centre of pixel row 12; likewise x 40.5 is
  // the centre of column 40.
  lines.push({4.0f, 10.5f, kWhite});
  lines.push({30.0f, 10.5f, kWhite});
  lines.push({40.5f, 4.0f, kYellow});
  lines.push({40.5f, 40.0f, kYellow});
  draw([&] {
    renderer_->addCustomCommand(0, engine::AffineTransform::translation(0, 2), [&](engine::Renderer& r, const auto& t) {
      r.drawVertices(lines, lines.size(), engine::Primitive::Lines, ShaderProgram::PositionColor, BlendFunc::disable(),
                     t);
    });
  });
  EXPECT_EQ(pixel(16, 12), kWhite);
  EXPECT_EQ(pixel(16, 11), kBlue);
  EXPECT_EQ(pixel(16, 13), kBlue);
  EXPECT_EQ(pixel(40, 30), kYellow);
  EXPECT_EQ(pixel(39, 30), kBlue);
  EXPECT_EQ(pixel(41, 30), kBlue);
  // Each pair of vertices is a line of its own, so both lines fit into one call.
  EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 1u);
}

TEST_F(GlesRendererTest, OneDrawCallPerRunOfTheSameTextureAndBlend) {
  std::vector<Quad> quads;
  for (int i = 0; i < 200; ++i) quads.push_back(makeQuad({float(i % 60), float(i % 40), 4, 4}, kWhite));
  draw([&] { renderer_->addQuads(0, sheet_.get(), BlendFunc::alphaNonPremultiplied(), quads.data(), quads.size()); });
  EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 1u);

  // Equal pixels but another object: runs are told apart by the texture itself, not by its
  // content.
  RefPtr<Texture2D> other = makeSheet();
  draw([&] {
    // Sheet, other, sheet makes three runs. Merging the first and last would change which of the
    // overlapping quads ends up on top.
    renderer_->addQuads(0, sheet_.get(), BlendFunc::alphaNonPremultiplied(), quads.data(), 100);
    renderer_->addQuads(0, other.get(), BlendFunc::alphaNonPremultiplied(), quads.data(), 100);
    renderer_->addQuads(0, sheet_.get(), BlendFunc::alphaNonPremultiplied(), quads.data(), 100);
  });
  EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 3u);
}

TEST_F(GlesRendererTest, TexturesUploadAgainAfterAChangeOrANewContext) {
  const auto drawWhiteCell = [&] {
    draw([&] {
      const Quad cell = makeQuad({0, 0, kW, kH}, kWhite, 0.5f, 0.0f, 1.0f, 0.5f);
      renderer_->addQuads(0, sheet_.get(), BlendFunc::disable(), &cell, 1);
    });
  };
  drawWhiteCell();
  EXPECT_EQ(pixel(32, 24), kWhite);

  std::vector<std::uint8_t> red(4 * 4 * 4);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  // The GL already holds the white version, so the change must cause another upload at the next
  // draw.
  sheet_->replacePixels(red);
  drawWhiteCell();
  EXPECT_EQ(pixel(32, 24), kRed);

  // After a lost context the renderer rebuilds its programs and uploads the texture again.
  renderer_->recreateGlObjects();
  ASSERT_TRUE(renderer_->isReady());
  drawWhiteCell();
  EXPECT_EQ(pixel(32, 24), kRed);
}

// Pictures from files leave memory once the GL has them and are read again for a new context;
// two of them in one frame are decoded side by side.
TEST_F(GlesRendererTest, FilePicturesLeaveMemoryOnceUploadedAndReturnForANewContext) {
  // Declared first and therefore destroyed last: the files are needed up to the final draw, not
  // just while the textures are made.
  kestro::test::TempDir dir;
  const std::vector<std::uint8_t> pixels = sheetPixels();
  ASSERT_TRUE(engine::Image::writePng((dir.path() / "sheet.png").string(), pixels.data(), 4, 4));
  std::vector<std::uint8_t> flipped(pixels.rbegin(), pixels.rend());  // blue, yellow / white, green (as ABGR)
  // Reversing all bytes turned the picture by 180 degrees but also reversed the channels in each
  // pixel; reversing each group of four restores red, green, blue, alpha.
  for (std::size_t i = 0; i < flipped.size(); i += 4) std::reverse(flipped.begin() + i, flipped.begin() + i + 4);
  ASSERT_TRUE(engine::Image::writePng((dir.path() / "turned.png").string(), flipped.data(), 4, 4));
  auto& files = engine::FileUtils::getInstance();
  const auto previousPaths = files.getSearchPaths();
  files.setSearchPaths({dir.str()});
  RefPtr<Texture2D> sheet(engine::TextureCache::getInstance().addImage("sheet.png"));
  RefPtr<Texture2D> turned(engine::TextureCache::getInstance().addImage("turned.png"));
  // The cache drops its entries, and the two RefPtr keep the textures alive on their own.
  engine::TextureCache::getInstance().removeAllTextures();
  // Restored before anything is drawn, so the reads at the draws must find the files without the
  // temporary folder among the search paths.
  files.setSearchPaths(previousPaths);
  ASSERT_TRUE(sheet && turned);

  const auto drawGreenCells = [&] {
    draw([&] {
      // The top-left cell of each: green on the left half, blue on the right.
      const Quad left = makeQuad({0, 0, kW / 2, kH}, kWhite, 0.0f, 0.0f, 0.5f, 0.5f);
      const Quad right = makeQuad({kW / 2, 0, kW / 2, kH}, kWhite, 0.0f, 0.0f, 0.5f, 0.5f);
      renderer_->addQuads(0, sheet.get(), BlendFunc::disable(), &left, 1);
      renderer_->addQuads(0, turned.get(), BlendFunc::disable(), &right, 1);
    });
  };
  // There are no pixels before the first draw either: decoding waits for the frame that needs the
  // picture.
  EXPECT_FALSE(sheet->hasPixelsInMemory());
  drawGreenCells();
  EXPECT_EQ(pixel(16, 24), kGreen);
  EXPECT_EQ(pixel(48, 24), kBlue);
  EXPECT_FALSE(sheet->hasPixelsInMemory());
  EXPECT_FALSE(turned->hasPixelsInMemory());

  // Pixels made in memory stay: nothing could give them back.
  draw([&] {
    const Quad cell = makeQuad({0, 0, kW, kH}, kWhite, 0.5f, 0.0f, 1.0f, 0.5f);
    renderer_->addQuads(0, sheet_.get(), BlendFunc::disable(), &cell, 1);
  });
  EXPECT_EQ(pixel(32, 24), kWhite);
  EXPECT_TRUE(sheet_->hasPixelsInMemory());

  // The files are now the only source for both pictures, so they must be read, uploaded and
  // dropped from memory once more.
  renderer_->recreateGlObjects();
  ASSERT_TRUE(renderer_->isReady());
  drawGreenCells();
  EXPECT_EQ(pixel(16, 24), kGreen);
  EXPECT_EQ(pixel(48, 24), kBlue);
  EXPECT_FALSE(sheet->hasPixelsInMemory());
}

}  // namespace
