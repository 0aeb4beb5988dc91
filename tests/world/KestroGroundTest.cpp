#include <gtest/gtest.h>

#include <cmath>

#include "support/WorldFixture.h"

namespace {

using engine::Vec2;

// Road pieces stand on ground drawn under them; ramps stand level on it; planks span open air.
class KestroGroundFillTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    float x = 0;
    for (const char* name :
         {"roadFlat.png", "roadSlopeUp.png", "kickerRamp.png", "bridgePlank.png", "groundFill.png"}) {
      engine::SpriteFrameCache::getInstance().addSpriteFrame(
          engine::SpriteFrame::createWithTexture(batch->getTexture(), engine::Rect(x, 100, 64, 32)), name);
      x += 64;
    }
    // A 200-wide piece whose surface rises 100 (0 for the level one), 40 thick under its start.
    defineShape("level", {{"0,0", "200,0", "200,-40", "0,-40"}, 1, 0, "0,1"});
    defineShape("rising", {{"0,0", "200,100", "200,-40", "0,-40"}, 1, 0, "0,1"});
  }

  std::vector<engine::Sprite*> fills() {
    std::vector<engine::Sprite*> out;
    for (const auto& child : batch->getChildren())
      if (child->getLocalZOrder() == 999) out.push_back(static_cast<engine::Sprite*>(child.get()));
    return out;
  }
  // A corner of the fill in the world, (0, 0) lower left and (1, 1) upper right.
  static Vec2 corner(engine::Sprite* fill, float fx, float fy) {
    const engine::Size size = fill->getContentSize();
    return fill->getNodeToParentTransform().apply(Vec2(size.width * fx, size.height * fy));
  }
};

TEST_F(KestroGroundFillTest, FillFollowsTheSurfaceDownBelowTheView) {
  const struct {
    const char* shape;
    const char* frame;
    float rise;  // of the fill's top edge over the piece
    bool filled;
  } cases[] = {{"level", "roadFlat.png", 0, true},
               {"rising", "roadSlopeUp.png", 100, true},
               {"rising", "kickerRamp.png", 0, true},  // level at its foot: the curved face stays clear
               {"level", "bridgePlank.png", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    SetUp();
    build(std::string("shape name=") + c.shape + " sprite=" + c.frame + " scale=1,1 anchor=0,0 angle=0\n");
    const std::vector<engine::Sprite*> under = fills();
    ASSERT_EQ(under.size(), c.filled ? 1u : 0u);
    if (!c.filled) continue;
    const Vec2 topLeft = corner(under[0], 0, 1), topRight = corner(under[0], 1, 1);
    const Vec2 bottomLeft = corner(under[0], 0, 0), bottomRight = corner(under[0], 1, 0);
    const cpVect start = physics.getPreviousShapeData().startPoint;
    const float x = static_cast<float>(start.x), y = static_cast<float>(start.y);
    EXPECT_NEAR(topLeft.x, x, 0.01);
    EXPECT_NEAR(topLeft.y, y, 0.01);
    EXPECT_NEAR(topRight.x, x + 200, 0.01) << "as wide as the piece";
    EXPECT_NEAR(topRight.y, y + c.rise, 0.01);
    EXPECT_NEAR(bottomLeft.x, x, 0.01) << "upright sides";
    EXPECT_NEAR(bottomRight.x, x + 200, 0.01);
    EXPECT_LT(bottomLeft.y, y - 3000);
    EXPECT_LT(bottomRight.y, y - 3000);
  }
}

TEST_F(KestroGroundFillTest, WithoutTheFillPictureThePiecesStandAlone) {
  engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("groundFill.png");
  build("shape name=level sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\n");
  EXPECT_TRUE(fills().empty());
  EXPECT_EQ(batch->getChildrenCount(), 1u);
}

}  // namespace
