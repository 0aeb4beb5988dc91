/*
 * Node arithmetic and bookkeeping are checked: converting points between spaces, ordering
 * children, passing opacity and colour down, and pausing or dropping schedules as a node leaves
 * and enters the scene. The transform, order and colour tests use loose nodes and need no frame.
 * The schedule tests step the driver and count callbacks, and since a step drains the pool, a node
 * that spends steps outside the scene needs a reference of its own.
 */
#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::Vec2;

class NodeTest : public kestro::test::EngineTest {};

// The tolerance absorbs the rounding that sines and cosines of the rotation bring in.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, WorldSpaceFollowsAnchorScaleAndClockwiseRotation) {
  Node* node = Node::create();
  node->setContentSize({20, 10});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(100, 50);
  node->setScale(2);
  node->setRotation(90);
  // (0,0) is 10,5 below-left of the anchor: scaled to -20,-10, turned a quarter clockwise to -10,20.
  expectNear(node->convertToWorldSpace({0, 0}), {90, 70});
  // (10, 5) is the anchor itself, half of 20 by 10, so scale and rotation leave it on the node's
  // position.
  expectNear(node->convertToWorldSpace({10, 5}), {100, 50});
  expectNear(node->convertToNodeSpace({90, 70}), {0, 0});
}

TEST_F(NodeTest, SkewShearsAlongTheOtherAxis) {
  struct Case {
    float skewX, skewY;
    Vec2 in, out;
  };
  const Case cases[] = {
      {45, 0, {0, 1}, {1, 1}},
      {0, 45, {1, 0}, {1, 1}},
      {0, 0, {3, 4}, {3, 4}},
  };
  // The tangent of 45 degrees is 1, so a skewX of 45 adds y to x and takes (0, 1) to (1, 1), while
  // skewY adds x to y. The last case shows that no skew leaves the point alone.
  for (const auto& c : cases) {
    Node* node = Node::create();
    node->setSkewX(c.skewX);
    node->setSkewY(c.skewY);
    expectNear(node->convertToWorldSpace(c.in), c.out);
  }
}

TEST_F(NodeTest, NestedTransformsComposeAndInvert) {
  Node* parent = Node::create();
  parent->setPosition(10, 0);
  parent->setScale(2);
  parent->setRotation(180);
  Node* child = Node::create();
  child->setPosition(5, 5);
  parent->addChild(child);
  // The child's (5, 5) is doubled to (10, 10), turned half way round to (-10, -10) and moved by
  // (10, 0), which gives (0, -10).
  expectNear(child->convertToWorldSpace({0, 0}), {0, -10});
  expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, -7})), {3, -7});
  // (1, 0) is (6, 5) in the parent, then (12, 10), (-12, -10) and finally (-2, -10).
  expectNear(child->getNodeToWorldTransform().apply(Vec2{1, 0}), {-2, -10});
}

TEST_F(NodeTest, LayersPlaceTheirOriginNotTheirAnchor) {
  auto* layer = engine::Layer::create();
  layer->setPosition(5, 5);
  // If the anchor counted here as it does for a plain node, a layer with a size would have its
  // origin shifted away from (5, 5).
  expectNear(layer->convertToWorldSpace({0, 0}), {5, 5});
}

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  parent->addChild(a, 1);
  parent->addChild(b, 0);
  parent->addChild(c, 1);
  parent->addChild(d, -1);
  // Called by hand because no frame is drawn before the children are read.
  parent->sortAllChildren();
  std::vector<Node*> order;
  for (const auto& child : parent->getChildren()) order.push_back(child.get());
  EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
  a->setLocalZOrder(1);  // re-setting the same z moves it behind its equals
  parent->sortAllChildren();
  EXPECT_EQ(parent->getChildren().back().get(), a);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  child->setOpacity(128);
  parent->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  parent->setCascadeOpacityEnabled(true);
  // 128 * 128 / 255 is about 64.3, so the product is kept as 64. Before the flag was set, the
  // child showed its own 128.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{255, 0, 128}));
  Node* late = Node::create();
  // A child added after the parent's opacity was set must pick it up on arrival: 255 * 128 / 255 =
  // 128.
  parent->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, EnterExitAndCleanupGovernSchedules) {
  engine::RefPtr<Node> node(Node::create());  // outlives the frames' pool drains
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, "tick");
  driver.step(0.1f);
  EXPECT_EQ(ticks, 0) << "a node outside the running scene is paused";
  scene->addChild(node);
  EXPECT_TRUE(node->isRunning());
  driver.step(0.1f);
  EXPECT_EQ(ticks, 1);
  // Leaving the scene without cleanup merely pauses the schedule, so the count stands still now
  // and goes on once the node is back.
  node->removeFromParentAndCleanup(false);
  driver.step(0.1f);
  EXPECT_EQ(ticks, 1);
  scene->addChild(node);
  driver.step(0.1f);
  EXPECT_EQ(ticks, 2) << "removal without cleanup keeps the schedule";
  node->removeFromParentAndCleanup(true);
  // The node runs again, but entering the scene does not bring back a schedule that cleanup has
  // dropped.
  scene->addChild(node);
  driver.step(0.1f);
  EXPECT_EQ(ticks, 2) << "cleanup dropped it";
  EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(NodeTest, RemovingAChildFromItsOwnUpdateIsSafe) {
  struct SelfRemoving : Node {
    // The node leaves its parent while the scheduler is still inside its update call.
    void update(float) override { removeFromParent(); }
  };
  auto* node = new SelfRemoving();
  node->autorelease();
  scene->addChild(node);
  node->scheduleUpdate();
  driver.step(0.1f);
  // This step comes after the removal, so it would reach any schedule left behind for the node.
  driver.step(0.1f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
