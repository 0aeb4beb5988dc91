// Labels and pictures fitted to the window, on the headless engine.
#include "engine/scene/ScreenFit.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

// Adds the two things these tests need to the drawing fixture: a font under a name of the test's
// choice, and a sprite of an exact size.
class ScreenFitTest : public kestro::test::DrawingTest {
protected:
  // The font knows only 'A' (65), so label texts have to be made of that letter. The page entry
  // repeats the name, folder part included.
  void writeFont(const std::string& name, int advance) {
    writePng(name + ".png", 16, 16);
    dir.write(name + ".fnt", "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"" + name +
                                 ".png\"\nchars count=1\nchar id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 "
                                 "xadvance=" +
                                 std::to_string(advance) + " page=0\n");
  }
  // Give whole numbers: the buffer length is worked out from the floats, while the sides are cut
  // to int. A 40 x 20 sprite takes 3200 bytes, four to a pixel.
  engine::Sprite* sprite(float width, float height) {
    auto* texture =
        engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255),
                                          static_cast<int>(width), static_cast<int>(height));
    return engine::Sprite::createWithTexture(texture);
  }
};

TEST_F(ScreenFitTest, LabelsTakeTheHighDensityFontAboveScale1_1) {
  writeFont("whiteFont-hd", 10);  // only the -hd font exists
  // Null shows that the plain name was looked up and that the -hd font is no fallback for it.
  EXPECT_EQ(engine::ScreenFit::createBMFLabel("AA", "whiteFont"), nullptr);
  engine::Director::getInstance().setContentScaleFactor(1.1f);
  EXPECT_EQ(engine::ScreenFit::createBMFLabel("AA", "whiteFont"), nullptr) << "1.1 is not above 1.1";
  engine::Director::getInstance().setContentScaleFactor(2.0f);
  engine::Label* hd = engine::ScreenFit::createBMFLabel("AA", "whiteFont");
  ASSERT_NE(hd, nullptr);
  EXPECT_EQ(hd->getString(), "AA");
}

TEST_F(ScreenFitTest, TitleAndHeightPlacement) {
  engine::Director::getInstance().setWinSize({1000, 800});
  engine::Sprite* title = sprite(200, 50);
  engine::ScreenFit::positionTitleSprite(title);
  EXPECT_FLOAT_EQ(title->getScaleX(), 3.0f);
  EXPECT_FLOAT_EQ(title->getScaleY(), 3.0f);
  EXPECT_FLOAT_EQ(title->getPositionX(), 500.0f);
  // At scale 3 the 200 x 50 title is 600 x 150, so its centre lies 75 below its top edge, and the
  // top edge 12 below the window's: 713.
  EXPECT_FLOAT_EQ(title->getPositionY(), 800 - 75 - 12) << "top edge 1.5 % of the height below the top";

  engine::Sprite* badge = sprite(40, 20);
  // A tenth of the height of 800 is 80, four times the sprite's 20; the width takes the same
  // factor and keeps the proportions.
  engine::ScreenFit::scaleSpriteToPercentageOfScreenHeight(badge, 0.1f);
  EXPECT_FLOAT_EQ(badge->getScaleX(), 4.0f);
  EXPECT_FLOAT_EQ(badge->getScaleY(), 4.0f);
  // There is nothing to compare here: the test passes if both calls accept null and return.
  engine::ScreenFit::positionTitleSprite(nullptr);
  engine::ScreenFit::scaleSpriteToPercentageOfScreenHeight(nullptr, 0.5f);
}

}  // namespace
