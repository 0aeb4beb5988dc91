/*
 * A node with its own line vertices is put in a scene with two sprites, and the recorded draw
 * calls show where in the order it was drawn and with which transform. Its buffer is then emptied
 * to show that the node still queues its command but contributes no vertices.
 */
#include "engine/scene/CustomDrawNode.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

using CustomDrawNodeTest = kestro::test::DrawingTest;

TEST_F(CustomDrawNodeTest, DrawsItsVerticesWithItsWorldTransformInSceneOrder) {
  writePng("a.png", 2, 2);
  Sprite* back = Sprite::create("a.png");
  scene->addChild(back);
  Sprite* front = Sprite::create("a.png");
  // The front sprite is added before the lines, so its global z alone moves it behind them in the
  // order. Without it both sprites would be drawn ahead of the lines.
  front->setGlobalZOrder(1);
  scene->addChild(front);
  CustomDrawNode* lines = CustomDrawNode::create();
  lines->setPosition(30, 40);
  lines->setPrimitive(Primitive::Lines);
  lines->setBlendFunc(BlendFunc::disable());
  // Each pass adds one line from the node's origin to (i, 10), so 300 passes give 600 vertices.
  // They stay in the node's own space; its position reaches the draw call through the transform.
  for (int i = 0; i < 300; ++i) {
    lines->getVertexBuffer().push({0, 0, {255, 0, 0, 255}});
    lines->getVertexBuffer().push({static_cast<float>(i), 10, {255, 0, 0, 255}});
  }
  scene->addChild(lines);

  drawFrame();
  const auto& calls = renderer.getLastFrameDrawCalls();
  // Back, lines, then front (global z 1): the sprites do not merge across the custom command.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].texture, back->getTexture());
  EXPECT_EQ(calls[1].program, ShaderProgram::PositionColor);
  EXPECT_EQ(calls[1].primitive, Primitive::Lines);
  EXPECT_EQ(calls[1].count, 600u);
  EXPECT_EQ(calls[1].blend, BlendFunc::disable());
  EXPECT_EQ(calls[1].transform, AffineTransform::translation(30, 40));
  EXPECT_EQ(calls[2].texture, front->getTexture());

  lines->getVertexBuffer().clear();
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameStats().customCommands, 1u);
  EXPECT_EQ(renderer.getLastFrameStats().vertices, 0u);
}

}  // namespace
}  // namespace engine
