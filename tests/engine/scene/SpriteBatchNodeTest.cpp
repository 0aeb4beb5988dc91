#include "engine/scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

class SpriteBatchNodeTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    writePng("sheet.png", 8, 8);
    writePng("other.png", 8, 8);
    batch = SpriteBatchNode::create("sheet.png", 2);
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
  }
  Sprite* sheetSprite(float x, int z) {
    Sprite* s = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 2, 2));
    s->setPosition(x, 0);
    batch->addChild(s, z);
    return s;
  }
  // The x of each drawn quad's centre, in drawing order.
  std::vector<float> drawnCentres() const {
    std::vector<float> xs;
    for (std::size_t i = 0; i < renderer.getLastFrameStats().quads; ++i)
      xs.push_back(renderer.getLastFrameQuads()[i].bl.position.x + 1);
    return xs;
  }
  SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchNodeTest, ManyChildrenInZOrderInOneDrawCall) {
  sheetSprite(30, 2);
  sheetSprite(10, 0);
  sheetSprite(20, 1);
  Sprite* post = sheetSprite(40, 0);  // equal z keeps arrival order
  // Sprite children of a batched sprite are batched too, around their parent by z.
  Sprite* light = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 2, 2));
  light->setPosition(101, 1);  // in the post's space: world 40 - 1 + 101 - 1 + 1
  post->addChild(light, -1);
  for (int i = 0; i < 20; ++i) sheetSprite(1000, 5)->setVisible(i % 2 == 0);

  drawFrame();
  const auto& stats = renderer.getLastFrameStats();
  EXPECT_EQ(stats.commands, 1u);
  EXPECT_EQ(stats.drawCalls, 1u);
  EXPECT_EQ(stats.quads, 15u);
  const std::vector<float> xs = drawnCentres();
  // The light (z -1) comes before its post.
  EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 5), (std::vector<float>{10, 140, 40, 20, 30}));
  EXPECT_GE(batch->getCapacity(), 15u);
}

TEST_F(SpriteBatchNodeTest, RefusesChildrenOfAnotherTextureOrKind) {
  Sprite* foreign = Sprite::create("other.png");
  batch->addChild(foreign);
  EXPECT_TRUE(loggedContaining("cannot join"));
  batch->addChild(Node::create(), 0, 7);
  EXPECT_TRUE(loggedContaining("only sprites"));
  // Nor may a batched sprite take a foreign child.
  Sprite* inside = sheetSprite(0, 0);
  inside->addChild(Sprite::create("other.png"));
  EXPECT_EQ(batch->getChildrenCount(), 1u);
  EXPECT_EQ(inside->getChildrenCount(), 0u);
  EXPECT_EQ(foreign->getParent(), nullptr);

  // A batched sprite switched to another texture is logged and left out of the batch.
  logged.clear();
  inside->setTexture(foreign->getTexture());
  EXPECT_TRUE(loggedContaining("will not be drawn"));
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().quads, 0u);
}

TEST_F(SpriteBatchNodeTest, BatchedAndLooseSpritesCountTheirDrawCalls) {
  for (int i = 0; i < 5; ++i) sheetSprite(static_cast<float>(i), 0);
  Sprite* loose = Sprite::create("other.png");
  scene->addChild(loose);
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 2u);
  batch->removeAllChildren();
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 1u);
}

// A quad wholly outside the window colours no pixel, so it is not submitted; one that reaches in
// by any amount is, in whatever the node tree turns it to.
TEST_F(SpriteBatchNodeTest, SpritesWhollyOutsideTheViewAreNotSubmitted) {
  Director& director = Director::getInstance();
  const Size window = director.getWinSize();
  director.setWinSize({100, 80});
  struct Case {
    const char* what;
    Vec2 position;
    float rotation, scale;
    bool drawn;
  } cases[] = {
      {"inside", {50, 40}, 0, 1, true},
      {"left of it", {-3, 40}, 0, 1, false},
      {"touching the left edge", {-1, 40}, 0, 1, true},
      {"right of it", {103, 40}, 0, 1, false},
      {"below it", {50, -3}, 0, 1, false},
      {"above it", {50, 83}, 0, 1, false},
      {"above it upright", {50, 85.5f}, 0, 4, false},
      {"above it upright, reaching in when turned", {50, 85.5f}, 45, 4, true},
      {"far right, scaled to reach in", {110, 40}, 0, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    batch->removeAllChildren();
    Sprite* sprite = sheetSprite(c.position.x, 0);  // 2 x 2, centred on its position
    sprite->setPosition(c.position);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scale);
    drawFrame();
    EXPECT_EQ(renderer.getLastFrameStats().quads, c.drawn ? 1u : 0u);
  }

  // A child inside the view is drawn though its parent is not; the batch's own transform counts.
  batch->removeAllChildren();
  Sprite* parent = sheetSprite(-20, 0);
  Sprite* child = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 2, 2));
  child->setPosition(40, 20);  // in the parent's space, whose origin is at world (-21, -1)
  parent->addChild(child);
  drawFrame();
  EXPECT_EQ(drawnCentres(), (std::vector<float>{19}));
  batch->setPosition(-30, 0);
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().quads, 0u);
  batch->setPosition(0, 0);

  // A loose sprite outside the view is left out too.
  Sprite* loose = Sprite::create("other.png");
  loose->setPosition(300, 40);
  scene->addChild(loose);
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 1u);
  director.setWinSize(window);
}

// A still sprite's bounds are kept between frames: whatever moves it, turns the batch or changes
// its picture must bring it back the frame it reaches into the view, and take it out again.
TEST_F(SpriteBatchNodeTest, ASpriteLeftOutsideComesBackWhenItOrTheBatchMoves) {
  Director& director = Director::getInstance();
  const Size window = director.getWinSize();
  director.setWinSize({100, 80});
  Sprite* sprite = sheetSprite(0, 0);
  sprite->setPosition(150, 40);
  const auto quads = [&] {
    drawFrame();
    return renderer.getLastFrameStats().quads;
  };
  EXPECT_EQ(quads(), 0u);
  sprite->setPosition(99, 40);  // moved: one point left of the right edge
  EXPECT_EQ(quads(), 1u);
  sprite->setPosition(150, 40);
  EXPECT_EQ(quads(), 0u);
  sprite->setTextureRect(Rect(0, 0, 104, 2));  // grown about its centre to reach x 98
  EXPECT_EQ(quads(), 1u);
  sprite->setTextureRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(quads(), 0u);
  sprite->setScale(60);
  EXPECT_EQ(quads(), 1u);
  sprite->setScale(1);
  EXPECT_EQ(quads(), 0u);
  batch->setPosition(-100, 0);  // the camera follows it in
  EXPECT_EQ(quads(), 1u);
  batch->setPosition(0, 0);
  batch->setScale(0.5f);  // zoomed out, x 150 becomes 75
  EXPECT_EQ(quads(), 1u);
  batch->setScale(1);
  batch->setRotation(90);  // turned clockwise about the origin: (150, 40) goes to (40, -150)
  EXPECT_EQ(quads(), 0u);
  batch->setScale(0.5f);
  batch->setRotation(-30);  // halved and turned the other way: to about (55, 55)
  EXPECT_EQ(quads(), 1u);
  batch->setRotation(0);
  batch->setScale(0);  // a batch that cannot be undone is still drawn by each quad's own test
  EXPECT_EQ(quads(), 1u);
  director.setWinSize(window);
}

}  // namespace
}  // namespace engine
