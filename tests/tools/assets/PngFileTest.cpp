#include "tools/assets/PngFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "png-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Every channel value in every position, rows of an odd width (no padding to lean on), alpha
// from clear to opaque: the unfiltered encoding must give back exactly what went in.
TEST_F(PngFileTest, WritesEveryPixelBackAsItWas) {
  assets::RgbaImage image(67, 31);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 67);
  const std::string path = (dir_ / "sheet.png").string();
  std::string error;
  ASSERT_TRUE(assets::writePng(path, image, error)) << error;
  assets::RgbaImage back;
  ASSERT_TRUE(assets::readPng(path, back, error)) << error;
  EXPECT_EQ(back.width, 67);
  EXPECT_EQ(back.height, 31);
  EXPECT_EQ(back.pixels, image.pixels);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(PngFileTest, AFailedWriteSaysWhereAndLeavesNothing) {
  std::string error;
  const std::string missing = (dir_ / "no-such-folder" / "x.png").string();
  EXPECT_FALSE(assets::writePng(missing, assets::RgbaImage(4, 4), error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

  assets::RgbaImage torn(4, 4);
  torn.pixels.resize(10);
  error.clear();
  const std::string path = (dir_ / "torn.png").string();
  EXPECT_FALSE(assets::writePng(path, torn, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
