/*
 * Checks the corner positions, texture coordinates and colours that sprites produce. getQuad gives
 * the quad in the sprite's own space, while drawFrame sends the scene through the renderer, whose
 * last-frame records hold the corners in world space. A sprite takes part in a drawn frame only
 * once it hangs under scene, and its picture has to be written first, since creating a sprite from
 * an absent file gives null.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "drawing/DrawingTest.h"

namespace engine {
namespace {

using SpriteTest = kestro::test::DrawingTest;

// A quarter turn in float arithmetic may land slightly off whole numbers, so corners are compared
// with a tolerance.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(SpriteTest, DrawnCornersFollowParentAndOwnTransforms) {
  writePng("box.png", 4, 2);
  Node* parent = Node::create();
  parent->setPosition(10, 0);
  parent->setScale(0.5f);
  scene->addChild(parent);
  Sprite* sprite = Sprite::create("box.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(100, 50);  // in the parent: world (60, 25)
  sprite->setScale(2.0f);
  sprite->setRotation(90);  // clockwise
  sprite->setColor({10, 20, 30});
  sprite->setOpacity(128);
  parent->addChild(sprite);

  drawFrame();
  ASSERT_EQ(renderer.getLastFrameStats().quads, 1u);
  const Quad& q = renderer.getLastFrameQuads()[0];
  // Corner (0,0) is (-2,-1) from the anchor; x2 then a quarter turn clockwise: (-2, 4); x0.5.
  expectNear(q.bl.position, {59, 27});
  // Corner (4,0) is (2,-1) from the anchor: doubled (4,-2), turned clockwise (-2,-4), halved
  // (-1,-2), and added to (60,25) gives (59,23).
  expectNear(q.br.position, {59, 23});
  expectNear(q.tl.position, {61, 27});
  expectNear(q.tr.position, {61, 23});
  // Opacity goes into alpha alone; the colour is not multiplied by it, which would give about 5,
  // 10, 15.
  EXPECT_EQ(q.bl.color, (Color4B{10, 20, 30, 128}));
  EXPECT_EQ(renderer.getLastFrameCommands()[0].texture, sprite->getTexture());
}

TEST_F(SpriteTest, FlipsSwapTextureCornersNotPositions) {
  writePng("box.png", 4, 2);
  Sprite* sprite = Sprite::create("box.png");
  // Copied by value so that the flips below cannot alter the quad used for comparison.
  const Quad plain = sprite->getQuad();
  sprite->setFlippedX(true);
  sprite->setFlippedY(true);
  const Quad& flipped = sprite->getQuad();
  EXPECT_EQ(flipped.bl.position, plain.bl.position);
  EXPECT_EQ(flipped.bl.u, plain.tr.u);
  EXPECT_EQ(flipped.bl.v, plain.tr.v);
  EXPECT_EQ(flipped.tr.u, plain.bl.u);
}

// The quad is kept between frames: every change after a draw must still reach the next one.
TEST_F(SpriteTest, ChangesAfterADrawReachTheNextQuad) {
  writePng("sheet.png", 8, 4);
  writePng("other.png", 16, 16);
  // 16 x 16 against the sheet's 8 x 4, so the same rect gives different texture coordinates after
  // the switch.
  Texture2D* other = TextureCache::getInstance().addImage("other.png");
  // Both sprites of a pair get the same rect and tint, which leaves the early getQuad call as
  // their only difference.
  const auto configure = [](Sprite& s) {
    s.setTextureRect(Rect(2, 1, 4, 2));
    s.setColor({10, 20, 30});
  };
  const std::vector<std::pair<const char*, std::function<void(Sprite&)>>> changes = {
      {"flip x", [](Sprite& s) { s.setFlippedX(true); }},
      {"flip y", [](Sprite& s) { s.setFlippedY(true); }},
      {"rect", [](Sprite& s) { s.setTextureRect(Rect(0, 0, 8, 4)); }},
      {"rotated rect", [](Sprite& s) { s.setTextureRect(Rect(0, 0, 2, 4), true, Size(4, 2)); }},
      {"content size", [](Sprite& s) { s.setContentSize(Size(10, 6)); }},
      {"texture", [other](Sprite& s) { s.setTexture(other); }},
      {"frame",
       [other](Sprite& s) {
         s.setSpriteFrame(SpriteFrame::createWithTexture(other, Rect(1, 1, 4, 4), false, Vec2(1, 0), Size(8, 8)));
       }},
      {"colour",
       [](Sprite& s) {
         s.setColor({200, 100, 50});
       }},
      {"opacity", [](Sprite& s) { s.setOpacity(90); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Sprite* drawn = Sprite::create("sheet.png");
    Sprite* fresh = Sprite::create("sheet.png");
    configure(*drawn);
    configure(*fresh);
    // Makes this sprite build and keep its quad before the change, while fresh builds its first
    // one afterwards. A setter that did not mark the kept quad as stale would leave the old values
    // here and the comparison would fail.
    drawn->getQuad();
    change(*drawn);
    change(*fresh);
    const Quad a = drawn->getQuad(), b = fresh->getQuad();
    for (const auto& [x, y] : {std::pair{a.bl, b.bl}, {a.br, b.br}, {a.tl, b.tl}, {a.tr, b.tr}}) {
      EXPECT_EQ(x.position, y.position);
      EXPECT_EQ(x.u, y.u);
      EXPECT_EQ(x.v, y.v);
      EXPECT_EQ(x.color, y.color);
    }
  }
}

TEST_F(SpriteTest, TextureRectSetsContentSizeAndTextureCoordinates) {
  writePng("sheet.png", 8, 4);
  Sprite* sprite = Sprite::create("sheet.png", Rect(2, 1, 4, 2));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
  const Quad& q = sprite->getQuad();
  // The rect is measured in pixels from the top-left of the 8 x 4 sheet: u runs from 2/8 to (2 +
  // 4)/8 and v from 1/4 to (1 + 2)/4.
  EXPECT_FLOAT_EQ(q.tl.u, 0.25f);
  EXPECT_FLOAT_EQ(q.tl.v, 0.25f);
  EXPECT_FLOAT_EQ(q.br.u, 0.75f);
  EXPECT_FLOAT_EQ(q.br.v, 0.75f);
}

TEST_F(SpriteTest, InvisibleOrEmptySpritesDrawNothing) {
  writePng("box.png", 4, 2);
  Sprite* hidden = Sprite::create("box.png");
  hidden->setVisible(false);
  scene->addChild(hidden);
  // A sprite without a picture can sit in the scene and must be passed over when drawing.
  scene->addChild(Sprite::create());
  EXPECT_EQ(Sprite::create("absent.png"), nullptr);
  drawFrame();
  // Counts commands rather than quads, so a command without quads would be noticed as well.
  EXPECT_EQ(renderer.getLastFrameStats().commands, 0u);
}

}  // namespace
}  // namespace engine
