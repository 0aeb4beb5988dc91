/*
 * Checks the outline layer's vertex store and the draw call it produces, using a renderer that
 * records calls. The tests feed segments into a layer, render a frame through drawn() and compare
 * the recorded call or the stored vertices. Count and capacity are in vertices, two to a segment.
 * The last test sends the foreground event and checks what survives it.
 */
#include "hud/MinimapOutlineLayer.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/base/Ref.h"
#include "engine/drawing/DrawingTest.h"
#include "engine/platform/EventDispatcher.h"

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Primitive;

constexpr Color4B kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

// A layer in the running scene, drawn into the null renderer.
class MinimapOutlineLayerTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    layer = MinimapOutlineLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
  }
  // The layer's draw call of the last frame, if it made one.
  std::optional<engine::NullRenderer::DrawCall> drawn() {
    // Renders a new frame on every call, so a test that changes the layer must call this again to
    // see the effect.
    drawFrame();
    const auto& calls = renderer.getLastFrameDrawCalls();
    if (calls.empty()) return std::nullopt;
    EXPECT_EQ(calls.size(), 1u);
    return calls.front();
  }

  // Not an owning pointer: the scene keeps the layer alive, so it must not be used once the layer
  // is removed and the autorelease pool is cleared.
  MinimapOutlineLayer* layer = nullptr;
};

TEST_F(MinimapOutlineLayerTest, SegmentsAreStoredInOrderAndTheCapacityDoublesWhenFull) {
  EXPECT_EQ(layer->getCapacity(), 512);
  // 256 segments fill the 512 vertices exactly; segment 257 needs 514, so the capacity doubles to
  // 1024 there and holds for the rest.
  for (int i = 1; i <= 300; ++i) {
    // The width never changes the stored vertices.
    layer->drawSegment({float(i), 1}, {float(i), 2}, i % 2 ? 1.0f : 7.0f, i == 300 ? kRed : kWhite);
    EXPECT_EQ(layer->getCapacity(), i <= 256 ? 512 : 1024) << "after segment " << i;
  }
  ASSERT_EQ(layer->getCount(), 600);
  const engine::VertexPositionColor* v = layer->getVertices();
  EXPECT_EQ(v[0].x, 1.0f);
  EXPECT_EQ(v[0].y, 1.0f);
  EXPECT_EQ(v[1].y, 2.0f);
  // Index 512 is the first end of segment 257, the first vertex written after the growth.
  EXPECT_EQ(v[512].x, 257.0f);
  EXPECT_EQ(v[598].color, kRed);
  EXPECT_EQ(v[599].x, 300.0f);
  EXPECT_EQ(v[599].color, kRed);

  // Growth is by n when n is larger than the whole capacity.
  layer->ensureCapacity(2000);
  // Doubling 1024 would not hold 2000 more, so they are added: 1024 + 2000 = 3024. The 600
  // vertices in use plus 100 then fit without growth.
  EXPECT_EQ(layer->getCapacity(), 3024);
  layer->ensureCapacity(100);
  EXPECT_EQ(layer->getCapacity(), 3024);
}

TEST_F(MinimapOutlineLayerTest, DrawsOneCallInTheModesPrimitiveAndNothingInOtherModes) {
  layer->drawSegment({0, 0}, {10, 0}, 1, kWhite);
  layer->drawSegment({10, 0}, {10, 10}, 1, kWhite);
  layer->setPosition(5, 6);

  // Lines with blending off until told otherwise.
  std::optional<engine::NullRenderer::DrawCall> call = drawn();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->primitive, Primitive::Lines);
  // The corner at (10, 0) is stored once for each segment, hence four vertices and not three.
  EXPECT_EQ(call->count, 4u);
  EXPECT_EQ(call->program, engine::ShaderProgram::PositionColor);
  EXPECT_EQ(call->blend, BlendFunc::disable());
  EXPECT_EQ(call->transform, engine::AffineTransform::translation(5, 6));

  const struct {
    tDrawMode mode;
    std::optional<Primitive> primitive;
  } cases[] = {{0, Primitive::TriangleStrip}, {1, Primitive::TriangleFan}, {2, Primitive::Triangles}, {3, std::nullopt},
               {4, Primitive::Lines},         {5, std::nullopt},           {-1, std::nullopt}};
  for (const auto& c : cases) {
    layer->setGlDrawMode(c.mode);
    call = drawn();
    // Stops the test on a mismatch, so the dereference of the expected primitive below happens
    // with a value present.
    ASSERT_EQ(call.has_value(), c.primitive.has_value()) << "mode " << c.mode;
    if (call) {
      EXPECT_EQ(call->primitive, *c.primitive) << "mode " << c.mode;
    }
  }

  layer->setGlDrawMode(kDrawModeLines);
  layer->setBlendFunc(BlendFunc::alphaNonPremultiplied());
  EXPECT_EQ(layer->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
  call = drawn();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->blend, BlendFunc::alphaNonPremultiplied());
}

TEST_F(MinimapOutlineLayerTest, ClearedOrOnlyDynamicallyFedLayersDrawNothing) {
  layer->drawSegment({0, 0}, {10, 0}, 1, kWhite);
  ASSERT_TRUE(drawn());
  layer->clear();
  EXPECT_EQ(layer->getCount(), 0);
  EXPECT_FALSE(drawn());
  layer->drawSegment({0, 0}, {0, 10}, 1, kWhite);
  ASSERT_TRUE(drawn());
  // A count of 2 shows that the segment from before clear() is gone and was not merely hidden.
  EXPECT_EQ(drawn()->count, 2u);

  MinimapOutlineLayer* dynamic = MinimapOutlineLayer::create();
  // With the first layer out of the scene, a recorded call could come only from the dynamic one.
  layer->removeFromParentAndCleanup(true);
  scene->addChild(dynamic);
  dynamic->addToDynamicVerts2DwithColor({1, 2}, kWhite);
  dynamic->addToDynamicVertswithColor(1, 2, 3, kWhite);
  dynamic->setReadyToDrawDynamicVerts(true);
  EXPECT_FALSE(drawn());
  dynamic->clearDynamicDrawArray();
  EXPECT_EQ(dynamic->getCount(), 0);
}

TEST_F(MinimapOutlineLayerTest, ReturnToTheForegroundUploadsAgainAndKeepsTheVertices) {
  layer->drawSegment({0, 0}, {10, 0}, 1, kWhite);
  layer->setGlDrawMode(kDrawModeTriangles);
  layer->setBlendFunc(BlendFunc::additive());
  const auto version = layer->getVertexBuffer().getVersion();

  // The two kept vertices plus room for 512 make 514, more than the 512 there are, so this event
  // also doubles the capacity.
  engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent("event_come_to_foreground");
  EXPECT_NE(layer->getVertexBuffer().getVersion(), version);
  EXPECT_EQ(layer->getCount(), 2);
  // The draw state starts over as at creation.
  EXPECT_EQ(layer->getGlDrawMode(), kDrawModeLines);
  EXPECT_EQ(layer->getBlendFunc(), BlendFunc::disable());
  // Set-up asks again for room for 512 vertices beyond those kept.
  EXPECT_EQ(layer->getCapacity(), 1024);

  // A destroyed layer no longer listens.
  layer->removeFromParentAndCleanup(true);
  // Drops the reference left in the pool by create(), which destroys the layer. The dispatch after
  // it has no expectation: it passes by not calling into the dead object.
  engine::AutoreleasePool::getInstance().clear();
  engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent("event_come_to_foreground");
}

}  // namespace
