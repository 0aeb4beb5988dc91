/*
 * Checks the scenery that scrolls behind the truck, using a small generated sprite sheet in a 480
 * x 320 window. The fixture writes the sheet's picture and plist, hangs an empty sky box node in
 * the scene, and make() builds a background on that node. Tests then add layers or sprites, feed
 * in truck positions, and read the outcome from sprite positions, scales and node parents. A sheet
 * has to be written before make() names it, and scrolling depends on the movement between
 * successive positions, so the order of updates matters.
 */
#include "scenery/KestroBackgroundParallax.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/base/Ref.h"
#include "engine/scene/CustomDrawNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenery/KestroParallaxObject.h"

namespace {

// Builds one frame of the plist; cloud.png, for instance, gets the rectangle "{{0,40},{20,10}}".
// Offset zero and a source size equal to the frame mean untrimmed sprites, so the scale sums in
// the tests can use w and h directly.
std::string frameEntry(const std::string& name, int x, int y, int w, int h) {
  const std::string rect =
      "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) + "}}";
  const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
         "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>" +
         size + "</string></dict>";
}

// A scenery sheet "<base>.png/.plist": a 240 x 40 hill strip, a 20 x 10 cloud and a 100 x 50 sky.
class ParallaxTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    engine::Director::getInstance().setWinSize({480, 320});
    writeSheet("scenery");
    skyBox = engine::Node::create();
    scene->addChild(skyBox);
  }
  void TearDown() override {
    // Destroying the background takes nodes out of the sky box and frames out of the shared cache,
    // so it goes while the fixture still stands.
    background.reset();
    DrawingTest::TearDown();
  }

  void writeSheet(const std::string& base) {
    // The 256 x 128 picture has room for the three frames stacked from the top: hills at y 0 to
    // 40, cloud at 40 to 50, sky at 50 to 100.
    writePng(base + ".png", 256, 128);
    dir.write(base + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                  frameEntry("hills.png", 0, 0, 240, 40) + frameEntry("cloud.png", 0, 40, 20, 10) +
                  frameEntry("sky.png", 0, 50, 100, 50) +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
                  "<string>" +
                  base + ".png</string></dict></dict></plist>");
  }

  // Destroys the background (the pool holds the creation reference until it drains).
  void destroy() {
    background.reset();
    engine::AutoreleasePool::getInstance().clear();
  }

  KestroBackgroundParallax& make(const std::string& base = "scenery") {
    // A second call replaces the background held before, so a test can start again with another
    // sheet.
    background = KestroBackgroundParallax::createWithSkyBoxNode(skyBox);
    background->setParallaxBaseFilename(base);
    return *background;
  }

  // Drives the truck from x0 by step per update, n updates.
  void drive(float x0, float step, int n) {
    // The first position sent is x0 + step, not x0: drive(0, 10, 5) sends 10, 20, 30, 40 and 50.
    for (int i = 1; i <= n; ++i) background->updateParallaxPositionWithVehiclePosition({x0 + step * i, 0});
  }

  engine::RefPtr<engine::Node> skyBox;
  engine::RefPtr<KestroBackgroundParallax> background;
};

TEST_F(ParallaxTest, SheetGoesUnderTheSkyBoxAndLeavesWithTheBackground) {
  make();
  ASSERT_NE(background->getBatchSpriteNode(), nullptr);
  EXPECT_EQ(background->getBatchSpriteNode()->getParent(), skyBox.get());
  EXPECT_EQ(background->getBatchSpriteNode()->getLocalZOrder(), -1);
  EXPECT_NE(engine::SpriteFrameCache::getInstance().findSpriteFrame("hills.png"), nullptr);
  EXPECT_EQ(background->getDesignSize(), (engine::Size{480, 320}));
  // The window is stretched by 2 units each way: 480 becomes 482 and 320 becomes 322.
  EXPECT_FLOAT_EQ(background->getLayerScale().x, 482.0f / 480.0f);
  EXPECT_FLOAT_EQ(background->getLayerScale().y, 322.0f / 320.0f);

  // A layer is added first, so that destruction has sprites to take down as well as the sheet's
  // node.
  background->addParallaxLayer("hills.png", {500, 0}, 0.1f, 3, {1, 0.25f});
  destroy();
  EXPECT_EQ(skyBox->getChildrenCount(), 0u);
  EXPECT_EQ(engine::SpriteFrameCache::getInstance().findSpriteFrame("hills.png"), nullptr);
}

TEST_F(ParallaxTest, WideWindowsAndHighDensityChooseTheirSizeAndSheet) {
  engine::Director::getInstance().setWinSize({1024, 768});
  engine::Director::getInstance().setContentScaleFactor(2.0f);
  // At content scale 2 the plain name "scenery" is expected to turn into "scenery-hd", so that
  // sheet must exist before make().
  writeSheet("scenery-hd");
  make();
  EXPECT_EQ(background->getParallaxBaseFilename(), "scenery-hd");
  EXPECT_EQ(background->getDesignSize(), (engine::Size{1024, 768}));
  EXPECT_NE(background->getBatchSpriteNode(), nullptr);
}

TEST_F(ParallaxTest, MissingSheetOrFrameKeepsTheOrderWithoutPictures) {
  make("nowhere");
  EXPECT_TRUE(loggedContaining("nowhere"));
  background->addParallaxLayer("hills.png", {100, 0}, 0, 1, {1, 1});
  background->addMovingSprite("cloud.png", {0, 0}, {0.5f, 0.5f}, 2, {0.1f, 0.1f});
  background->setLastAddedObjectConstantSpeed({-2, 0});
  drive(0, 10, 5);
  // Both objects keep their places without sprites, so index 1 is still the cloud and updates run
  // over them without a picture.
  ASSERT_EQ(background->getSceneryObjects().size(), 2u);
  EXPECT_TRUE(background->getSceneryObjects()[1].isMovingBySelf);
  EXPECT_EQ(skyBox->getChildrenCount(), 0u);

  // Here the sheet loads but the frame is unknown: the object is still added at index 0, with a
  // null sprite.
  make();
  background->addMovingSprite("noSuchFrame.png", {0, 0}, {0.5f, 0.5f}, 2, {0.1f, 0.1f});
  EXPECT_TRUE(loggedContaining("noSuchFrame.png"));
  EXPECT_EQ(background->getParallaxObject(0)->getSprite1(), nullptr);
}

TEST_F(ParallaxTest, LayerIsTwoMirroredCopiesScaledToTheWindow) {
  make();
  background->addParallaxLayer("hills.png", {500, 0}, 0.25f, 3, {1.5f, 0.25f});
  KestroParallaxObject* layer = background->getParallaxObject(0);
  ASSERT_NE(layer->getSprite2(), nullptr);
  EXPECT_TRUE(layer->getIsMirrored());
  EXPECT_FLOAT_EQ(layer->getSpeedDepth().x, 0.5f);
  // 1.5 * 480 / 240 is a scale of 3, which makes each copy 720 wide; the second therefore starts
  // at x 720, edge to edge with the first.
  EXPECT_FLOAT_EQ(layer->getSprite1()->getScaleX(), 1.5f * 480 / 240);
  EXPECT_FLOAT_EQ(layer->getSprite1()->getScaleY(), 0.25f * 320 / 40);
  EXPECT_TRUE(layer->getSprite2()->isFlippedX());
  EXPECT_EQ(layer->getSprite1()->getPosition(), (engine::Vec2{0, 80}));
  EXPECT_EQ(layer->getSprite2()->getPosition(), (engine::Vec2{720, 80}));

  // Half the truck's movement; a jump of more than 1000 is a new start and scrolls nothing.
  background->setVehiclePreviousPosition({100, 0});
  // From 100 to 140 is 40; half of that, against the truck's direction, puts the sprite at -20.
  background->updateParallaxPositionWithVehiclePosition({140, 7});
  EXPECT_FLOAT_EQ(layer->getSprite1()->getPositionX(), -20);
  // From 140 to 1200 is 1060, over the limit, so the sprite stays at -20, yet 1200 is remembered
  // as the start of the next movement.
  background->updateParallaxPositionWithVehiclePosition({1200, 0});
  EXPECT_FLOAT_EQ(layer->getSprite1()->getPositionX(), -20);
  EXPECT_EQ(background->getVehiclePreviousPosition(), (engine::Vec2{1200, 0}));
}

TEST_F(ParallaxTest, NarrowLayerIsWidenedAndBackgroundLayerFillsItsShare) {
  make();
  background->addParallaxLayer("hills.png", {100, 0}, 0, 1, {0.1f, 1});
  // The requested 0.1 would give a scale of 0.2 and copies only 48 wide. At 482/480 each is 241
  // wide, so the pair spans 482, just over the window.
  EXPECT_FLOAT_EQ(background->getParallaxObject(0)->getSprite1()->getScaleX(), 482.0f / 480.0f);

  background->addBackgroundLayer("sky.png", {0, 0}, -10, 0.5f, 0.25f, {2, 1});
  engine::Sprite* sky = background->getParallaxObject(1)->getSprite1();
  EXPECT_FALSE(background->getParallaxObject(1)->getIsMirrored());
  // The sky becomes 100 * 9.6 = 960 wide and 50 * 3.2 = 160 high; its y of 80 is the 0.25 share of
  // 320.
  EXPECT_FLOAT_EQ(sky->getScaleX(), 480.0f / 100 * 2);
  EXPECT_FLOAT_EQ(sky->getScaleY(), 320.0f / 50 * 0.5f);
  EXPECT_EQ(sky->getPosition(), (engine::Vec2{0, 80}));
  EXPECT_EQ(sky->getLocalZOrder(), -10);
}

TEST_F(ParallaxTest, MirroredLayerNeverShowsAGapInEitherDirection) {
  make();
  background->addParallaxLayer("hills.png", {900, 0}, 0, 1, {1, 0.2f});
  KestroParallaxObject* layer = background->getParallaxObject(0);
  const float w = layer->getSprite1()->getContentSize().width * layer->getSprite1()->getScaleX();
  auto covered = [&] {
    const float a = layer->getSprite1()->getPositionX();
    const float b = layer->getSprite2()->getPositionX();
    const float left = std::min(a, b);
    // The leftmost copy must reach the window's left edge, the copies may be at most one width
    // apart, and two widths from the left must reach 480. The 0.01 absorbs float rounding.
    return left <= 0.01f && std::fabs(a - b) <= w + 0.01f && left + 2 * w >= 480 - 0.01f;
  };
  float x = 0;
  // Both directions and several speeds are tried, and x carries over between them, so a reversal
  // is a normal step and not a jump past 1000.
  for (float step : {37.0f, -23.0f, 91.0f, -120.0f}) {
    for (int i = 0; i < 200; ++i) {
      x += step;
      background->updateParallaxPositionWithVehiclePosition({x, 0});
      ASSERT_TRUE(covered()) << "step " << step << " update " << i << ": " << layer->getSprite1()->getPositionX()
                             << ", " << layer->getSprite2()->getPositionX();
    }
  }
}

TEST_F(ParallaxTest, SelfMovingSpriteDriftsAndWrapsOnlyWhileTheTruckMovesThatWay) {
  make();
  background->addMovingSprite("cloud.png", {0, 0}, {0.05f, 0.5f}, 2, {0.1f, 0.1f});
  background->setLastAddedObjectConstantSpeed({2, 0});
  engine::Sprite* cloud = background->getParallaxObject(0)->getSprite1();
  // Positions are shares of the window: 0.05 * 480 = 24 and 0.5 * 320 = 160.
  EXPECT_EQ(cloud->getPosition(), (engine::Vec2{24, 160}));
  EXPECT_EQ(cloud->getAnchorPoint(), (engine::Vec2{0.5f, 0}));
  const float h = cloud->getContentSize().width * cloud->getScaleX() / 2;

  drive(0, 0, 100);  // standing still: drifts 2 left per update, out of the window
  EXPECT_FLOAT_EQ(cloud->getPositionX(), 24 - 200);
  background->updateParallaxPositionWithVehiclePosition({-5, 0});  // moving left: no wrap on that side
  EXPECT_FLOAT_EQ(cloud->getPositionX(), 24 - 202);
  // Moving right allows the wrap: the cloud re-enters with its centre half its drawn width beyond
  // the right edge, so it does not pop into view.
  background->updateParallaxPositionWithVehiclePosition({5, 0});
  EXPECT_FLOAT_EQ(cloud->getPositionX(), 480 + h);
}

TEST_F(ParallaxTest, PictureCoversTheWindowAndGradientNeedsALayer) {
  make();
  writePng("skyPicture.png", 100, 40);
  background->setBackgroundSpriteToFileNamed("skyPicture.png");
  ASSERT_NE(background->getBackgroundSingleImage(), nullptr);
  EXPECT_EQ(background->getBackgroundSingleImage()->getParent(), skyBox.get());
  EXPECT_EQ(background->getBackgroundSingleImage()->getLocalZOrder(), -500);
  // The larger ratio wins: 8 gives 800 x 320, while 4.8 would leave the picture only 192 high.
  EXPECT_FLOAT_EQ(background->getBackgroundSingleImage()->getScaleX(), 8.0f) << "max(480/100, 320/40)";
  background->setBackgroundSpriteToFileNamed("missing.png");
  // A failed load also drops the earlier picture instead of keeping it.
  EXPECT_EQ(background->getBackgroundSingleImage(), nullptr);
  EXPECT_TRUE(loggedContaining("missing.png"));

  const engine::Color4B a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 10, 11, 12}, d{13, 14, 15, 16};
  background->addBackgroundGradient(a, b, c, d, {0, 0}, a);
  // The one remaining child is the sheet's node.
  EXPECT_EQ(skyBox->getChildrenCount(), 1u) << "no gradient layer: nothing added";
  // The test keeps its own reference, so the layer can still be asked for its parent after the
  // background is destroyed.
  engine::RefPtr<engine::CustomDrawNode> layer(engine::CustomDrawNode::create());
  background->setBackgroundGradient(layer.get());
  background->addBackgroundGradient(a, b, c, d, {0, 0}, a);
  ASSERT_EQ(layer->getVertexBuffer().size(), 4u);
  EXPECT_EQ(layer->getParent(), skyBox.get());
  EXPECT_EQ(layer->getLocalZOrder(), -1000);
  destroy();
  EXPECT_EQ(layer->getParent(), nullptr);
}

}  // namespace
