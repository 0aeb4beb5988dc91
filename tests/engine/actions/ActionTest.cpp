/*
 * Runs actions on nodes of a live scene and reads the nodes back after fixed time steps. A test
 * adds a node, starts an action on it and advances the driver, which moves the running actions on.
 * A table covers the interval actions at quarter-second frames. Further tests cover exact end
 * values, callbacks, repeats, stopping and pausing, and removal of a node from within its own
 * action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class ActionTest : public kestro::test::EngineTest {
protected:
  // The node has to be in the scene, since stepping the driver is what advances its actions.
  Node* addNode() {
    Node* node = Node::create();
    scene->addChild(node);
    return node;
  }
};

TEST_F(ActionTest, IntervalActionsAtGivenTimes) {
  struct Case {
    const char* what;
    // A factory, so the action is created when its own case runs and not while the table is built.
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float start;
    std::vector<float> expected;  // after each 0.25 s frame
  };
  auto x = [](Node* n) { return n->getPositionX(); };
  // Expected values are cumulative, and the extra frames at the end show that a finished action
  // holds its result. Easing gives 100 * sqrt(0.25) = 50 after the first frame. Spawn adds both
  // moves, 5 + 25 = 30, until the shorter one ends. Rotating from 350 to 10 adds 20 degrees and
  // stops at 370 without wrapping. Fading rounds to the nearest step: 255 * 0.75 = 191.25 gives
  // 191, and 127.5 gives 128.
  const Case cases[] = {
      {"move to",
       [] {
         return MoveTo::create(1, {100, 0});
       },
       x,
       0,
       {25, 50, 75, 100, 100}},
      {"move by",
       [] {
         return MoveBy::create(1, {-40, 0});
       },
       x,
       10,
       {0, -10, -20, -30, -30}},
      {"ease out rate 2 moves sqrt(t)",
       [] {
         return EaseOut::create(MoveTo::create(1, {100, 0}), 2);
       },
       x,
       0,
       {50, 70.7107f, 86.6025f, 100, 100}},
      {"sequence runs one then the next",
       [] {
         return Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 0}),
                                 MoveBy::create(0.5f, {10, 0}));
       },
       x,
       0,
       {5, 10, 10, 10, 15, 20, 20}},
      {"spawn lasts as long as its longest",
       [] {
         return Spawn::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(1, {100, 0}));
       },
       x,
       0,
       {30, 60, 85, 110, 110}},
      {"repeat of a by-action accumulates",
       [] {
         return Repeat::create(MoveBy::create(0.5f, {10, 0}), 3);
       },
       x,
       0,
       {5, 10, 15, 20, 25, 30, 30}},
      {"delay holds still",
       [] {
         return Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, {8, 0}));
       },
       x,
       0,
       {0, 0, 4, 8, 8}},
      {"rotate to goes the short way",
       [] { return RotateTo::create(1, 10); },
       [](Node* n) { return n->getRotation(); },
       350,
       {355, 360, 365, 370, 370}},
      {"rotate by",
       [] { return RotateBy::create(1, -90); },
       [](Node* n) { return n->getRotation(); },
       0,
       {-22.5f, -45, -67.5f, -90, -90}},
      {"scale by multiplies",
       [] { return ScaleBy::create(1, 3); },
       [](Node* n) { return n->getScaleX(); },
       2,
       {3, 4, 5, 6, 6}},
      {"skew to",
       [] { return SkewTo::create(1, 20, 0); },
       [](Node* n) { return n->getSkewX(); },
       0,
       {5, 10, 15, 20, 20}},
      {"fade out",
       [] { return FadeOut::create(1); },
       [](Node* n) { return float(n->getOpacity()); },
       255,
       {191, 128, 64, 0, 0}},
  };
  for (const auto& c : cases) {
    Node* node = addNode();
    const std::string what = c.what;
    // The start of the case's name selects which property receives the start value, so a new case
    // must be named to match. Names without a known prefix set the x position, which also serves
    // the skew case, as its start is 0.
    if (what.rfind("rotate", 0) == 0)
      node->setRotation(c.start);
    else if (what.rfind("scale", 0) == 0)
      node->setScale(c.start);
    else if (what.rfind("fade", 0) == 0)
      node->setOpacity(255);
    else
      node->setPositionX(c.start);
    // The start value must be in place first, because the relative actions build on the node's
    // state when they begin.
    node->runAction(c.make());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      driver.step(0.25f);
      EXPECT_NEAR(c.read(node), c.expected[i], 1e-3) << c.what << " after frame " << i + 1;
    }
    // A finished action has to be taken off the node, or it would go on being stepped.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
  }
}

TEST_F(ActionTest, ToActionsLandExactlyAndRepeatedByActionsAccumulateExactly) {
  Node* node = addNode();
  node->setPosition(0.1f, 0.7f);
  node->runAction(MoveTo::create(0.3f, {123.456f, -7.89f}));
  driver.runFrames(7, 0.05f);
  // Seven frames of 0.05 s pass the 0.3 s duration. The comparison is exact: the end must be the
  // target itself, not start plus a rounded difference.
  EXPECT_EQ(node->getPosition(), (Vec2{123.456f, -7.89f}));

  Node* other = addNode();
  other->setPosition(0.1f, 0);
  other->runAction(Repeat::create(MoveBy::create(0.1f, {0.3f, 0}), 10));
  driver.runFrames(25, 0.05f);
  float expected = 0.1f;
  // The sum is built by repeated float addition because 0.1 + 10 * 0.3 can round differently. Each
  // repeat has to start from the exact end of the one before.
  for (int i = 0; i < 10; ++i) expected = expected + 0.3f;
  EXPECT_EQ(other->getPositionX(), expected);
}

TEST_F(ActionTest, CallbacksFireOnceInTheirTurnEvenInsideNestedRepeats) {
  Node* node = addNode();
  std::vector<int> calls;
  int frame = 0;
  node->runAction(
      Repeat::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame); })), 2));
  // The loop counts in the variable that the callback captured by reference, so each call records
  // its own frame. The delay of 0.5 s ends in frames 2 and 4, and frames 5 and 6 show that no
  // third call follows.
  for (frame = 1; frame <= 6; ++frame) driver.step(0.25f);
  EXPECT_EQ(calls, (std::vector<int>{2, 4}));
}

TEST_F(ActionTest, RepeatForeverCarriesOverflowIntoTheNextRun) {
  Node* node = addNode();
  node->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
  driver.step(0.75f);
  driver.step(0.75f);  // 1.5 s: one full run plus half of the next
  // The second run starts at 10 and is half done, giving 10 + 5. Dropping the extra 0.5 s would
  // leave the node at 10.
  EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, StoppingRestartingAndPausing) {
  Node* node = addNode();
  Action* move = node->runAction(MoveBy::create(1, {100, 0}));
  move->setTag(7);
  driver.step(0.5f);
  EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
  // Half a second of the restarted move adds 50 to the 50 already reached, giving 100.
  node->runAction(move);  // restart from where the node is now
  driver.step(0.5f);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
  node->pause();
  driver.step(0.25f);
  // The paused quarter second must not count, so resuming continues from here and reaches 125, not
  // 150.
  EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
  node->resume();
  driver.step(0.25f);
  EXPECT_NEAR(node->getPositionX(), 125, 1e-4);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  node->runAction(MoveBy::create(1, {1, 0}));
  node->runAction(FadeOut::create(1));
  // Both new actions are stopped before their first step, so neither position nor opacity changes
  // afterwards.
  node->stopAllActions();
  driver.step(0.5f);
  EXPECT_NEAR(node->getPositionX(), 125, 1e-4);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, ACallbackMayRemoveItsOwnNode) {
  Node* node = addNode();
  // The node leaves the scene while its own sequence is being stepped, with a move still to come.
  // The action system must cope with losing its target in the middle of a step.
  node->runAction(Sequence::create(CallFunc::create([node] { node->removeFromParent(); }), MoveBy::create(1, {5, 0})));
  driver.step(0.1f);
  // A second step shows that nothing left over from the removed node is still being run.
  driver.step(0.1f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
