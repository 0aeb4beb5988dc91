/*
 * Quads and custom commands are handed straight to a headless renderer between beginFrame and
 * endFrame, and its record of the finished frame is then compared with what was queued. Commands
 * are sorted by global z, and neighbours in the sorted order with equal texture and blend share a
 * draw call, while a custom command between them splits it. Marker values in the quads make the
 * resulting order readable.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

// Drains what the tests autoreleased.
class RendererTest : public ::testing::Test {
protected:
  // These tests run no frame loop that would empty the pool. The RefPtrs local to a test body are
  // gone by now, so clearing the pool also drops its hold on the textures.
  void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

// Each call builds a separate opaque white 4 by 4 texture (64 bytes), so two results count as
// different textures even though their pixels match. The RefPtr holds a reference of its own
// beside the pool's.
RefPtr<Texture2D> makeTexture() {
  return RefPtr<Texture2D>(Texture2D::createWithRGBA(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4));
}

// Just the x of the bottom left corner is set, as a tag by which a test can recognise the quad
// after sorting.
Quad quadAt(float x) {
  Quad q;
  q.bl.position = {x, 0};
  return q;
}

TEST_F(RendererTest, MergesConsecutiveQuadCommandsWithSameTextureAndBlend) {
  auto a = makeTexture(), b = makeTexture();
  NullRenderer renderer;
  renderer.beginFrame();
  const Quad q = quadAt(0);
  renderer.addQuads(0, a, BlendFunc::alphaNonPremultiplied(), &q, 1);
  renderer.addQuads(0, a, BlendFunc::alphaNonPremultiplied(), &q, 1);  // merges
  renderer.addQuads(0, a, BlendFunc::additive(), &q, 1);               // other blend
  renderer.addQuads(0, b, BlendFunc::additive(), &q, 1);               // other texture
  renderer.addQuads(0, b, BlendFunc::additive(), &q, 0);               // empty: not queued
  renderer.endFrame();

  // Commands are counted before merging and draw calls after it: four queued commands give three
  // calls, the first of which holds two quads. The empty submission adds to neither figure.
  const auto& stats = renderer.getLastFrameStats();
  EXPECT_EQ(stats.commands, 4u);
  EXPECT_EQ(stats.quads, 4u);
  EXPECT_EQ(stats.drawCalls, 3u);
  ASSERT_EQ(renderer.getLastFrameDrawCalls().size(), 3u);
  EXPECT_EQ(renderer.getLastFrameDrawCalls()[0].count, 2u);
}

TEST_F(RendererTest, OrdersByGlobalZThenSubmissionAndKeepsQuadsContiguous) {
  auto a = makeTexture(), b = makeTexture();
  NullRenderer renderer;
  renderer.beginFrame();
  // Submitted at z 5, -1, 5 and 0, the tags 1, 2, 3, 4 come out as 2, 4, 1, 3. The tie at z 5
  // keeps q1 ahead of q3, as submitted.
  const Quad q1 = quadAt(1), q2 = quadAt(2), q3 = quadAt(3), q4 = quadAt(4);
  renderer.addQuads(5, a, {}, &q1, 1);
  renderer.addQuads(-1, b, {}, &q2, 1);
  renderer.addQuads(5, a, {}, &q3, 1);
  renderer.addQuads(0, a, {}, &q4, 1);
  renderer.endFrame();

  const auto& commands = renderer.getLastFrameCommands();
  ASSERT_EQ(commands.size(), 4u);
  std::vector<float> xs;
  // firstQuad is the command's index into the frame's shared quad array, so following it in
  // command order gives the tags in drawing order.
  for (const auto& c : commands) xs.push_back(renderer.getLastFrameQuads()[c.firstQuad].bl.position.x);
  EXPECT_EQ(xs, (std::vector<float>{2, 4, 1, 3}));
  // a at z 0 and the two a's at z 5 are adjacent after sorting: one call for three quads.
  EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 2u);
}

TEST_F(RendererTest, CustomCommandRunsWithItsTransformAndBreaksBatches) {
  auto a = makeTexture();
  NullRenderer renderer;
  VertexBuffer buffer;
  buffer.push({0, 0, {}});
  buffer.push({1, 1, {}});
  AffineTransform seen;
  const auto moved = AffineTransform::translation(10, 20);

  // The same content is submitted twice, so the counts of 1 and 3 below show that the statistics
  // start afresh with each frame, while getFramesDrawn keeps adding up to 2.
  for (int frame = 0; frame < 2; ++frame) {
    renderer.beginFrame();
    const Quad q = quadAt(0);
    renderer.addQuads(0, a, {}, &q, 1);
    // The callback sits between two submissions that would otherwise merge, which makes the calls
    // quad, lines, quad. It passes on the transform it was given, and seen carries a copy out for
    // the check.
    renderer.addCustomCommand(0, moved, [&](Renderer& r, const AffineTransform& t) {
      seen = t;
      r.drawVertices(buffer, buffer.size(), Primitive::Lines, ShaderProgram::PositionColor, BlendFunc::disable(), t);
    });
    renderer.addQuads(0, a, {}, &q, 1);
    renderer.endFrame();
  }

  EXPECT_EQ(seen, moved);
  const auto& stats = renderer.getLastFrameStats();
  EXPECT_EQ(stats.customCommands, 1u);
  EXPECT_EQ(stats.drawCalls, 3u);
  // The two line vertices are counted here; the quads of the frame are not part of this figure.
  EXPECT_EQ(stats.vertices, 2u);
  EXPECT_EQ(renderer.getFramesDrawn(), 2u);
  ASSERT_EQ(renderer.getLastFrameDrawCalls().size(), 3u);
  EXPECT_EQ(renderer.getLastFrameDrawCalls()[1].program, ShaderProgram::PositionColor);
  EXPECT_EQ(renderer.getLastFrameDrawCalls()[1].primitive, Primitive::Lines);
}

}  // namespace
}  // namespace engine
