/*
 * Prepares the engine singletons for drawing without a window and puts them back afterwards.
 * Set-up installs the renderer and points the search path at a temporary folder. Tests then write
 * small pictures there, load them through the engine and step the driver to draw. The director,
 * file utilities and caches are shared by the whole process, so what set-up changes, tear-down has
 * to undo.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Image.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace kestro::test {

// A running headless scene drawing into a NullRenderer, resources read from a temp folder,
// the drawing caches emptied before and after.
class DrawingTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Director::getInstance().setRenderer(&renderer);
    engine::Director::getInstance().setContentScaleFactor(1.0f);
    // The old paths have to be read before they are replaced, or tear-down could not restore them.
    previousPaths_ = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({dir.str()});
    purgeCaches();
  }
  // The caches are emptied while the engine is still up. The renderer is detached last, after the
  // base class has finished, but before this object and the renderer inside it are destroyed.
  void TearDown() override {
    purgeCaches();
    engine::FileUtils::getInstance().setSearchPaths(previousPaths_);
    engine::Director::getInstance().setContentScaleFactor(1.0f);
    EngineTest::TearDown();
    engine::Director::getInstance().setRenderer(nullptr);
  }
  // Tests reuse file names, so a cached texture or font from an earlier test could otherwise stand
  // in for the file just written.
  static void purgeCaches() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BMFontConfiguration::purgeCachedData();
  }

  // A solid picture (every pixel the same colour) written into the resource folder.
  void writePng(const std::string& name, int width, int height, std::uint8_t r = 255, std::uint8_t g = 255,
                std::uint8_t b = 255, std::uint8_t a = 255) const {
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
      pixels[i + 3] = a;
    }
    // A name may contain folders, which must exist before the file can be written.
    std::filesystem::create_directories((dir.path() / name).parent_path());
    ASSERT_TRUE(engine::Image::writePng((dir.path() / name).string(), pixels.data(), width, height));
  }

  void writeJpeg(const std::string& name, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const std::string path = (dir.path() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be set before the compressor is created, since creation itself may
    // report errors. The standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so they come after it, and the quality comes
    // after them because they would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The picture has one colour, so a single row of three bytes per pixel is enough for all
    // lines.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
      row[x * 3] = r;
      row[x * 3 + 1] = g;
      row[x * 3 + 2] = b;
    }
    // The library advances next_scanline as it takes rows, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library does not close the file, and closing it writes out what is still buffered, so
    // the picture can be read afterwards.
    std::fclose(file);
  }

  // One draw of the running scene.
  void drawFrame() { driver.step(1.0f / 60.0f); }

  TempDir dir;
  engine::NullRenderer renderer;

private:
  std::vector<std::string> previousPaths_;
};

}  // namespace kestro::test
