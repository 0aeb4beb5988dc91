/*
 * Sends touches, acceleration and custom events to listeners and checks who is called, and in what
 * order. Touch listeners append a name, a phase letter and the touch number to one shared log, so
 * a string such as "bb1 bm1 " shows both the receivers and their order. The driver plays the part
 * of the platform for input, while custom events go to the dispatcher directly. Nodes at different
 * depths in the scene give the listeners their front-to-back order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class EventDispatcherTest : public kestro::test::EngineTest {
protected:
  EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

  // A listener that logs "<name><phase letter>" for every call and claims when told to.
  EventListenerTouchOneByOne* recorder(const std::string& name, bool claims, bool swallows = false) {
    // The callbacks run long after this function has returned, so they copy the name and the claim
    // flag and reach the log through this.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallows);
    // The return value is the claim: it decides whether this listener gets the later phases of the
    // same touch.
    l->onTouchBegan = [=, this](Touch* t, Event*) {
      log += name + "b" + std::to_string(t->getID()) + " ";
      return claims;
    };
    l->onTouchMoved = [=, this](Touch* t, Event*) { log += name + "m" + std::to_string(t->getID()) + " "; };
    l->onTouchEnded = [=, this](Touch* t, Event*) { log += name + "e" + std::to_string(t->getID()) + " "; };
    l->onTouchCancelled = [=, this](Touch* t, Event*) { log += name + "c" + std::to_string(t->getID()) + " "; };
    return l;
  }
  // A higher z lies further in front and is asked earlier.
  Node* nodeAt(int z) {
    Node* n = Node::create();
    scene->addChild(n, z);
    return n;
  }
  std::string log;
};

TEST_F(EventDispatcherTest, OrderIsNegativeFixedThenFrontToBackThenPositiveFixed) {
  Node* back = nodeAt(0);
  Node* front = nodeAt(5);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("back", false), back);
  dispatcher().addEventListenerWithFixedPriority(recorder("late", false), 3);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("front", false), front);
  dispatcher().addEventListenerWithFixedPriority(recorder("early", false), -2);
  // The listeners were added in a different order, so the result comes from the priorities: -2,
  // then the nodes at z 5 and z 0, then 3. Nobody claims the touch, so it reaches all four.
  driver.touchBegan(0, {1, 1});
  EXPECT_EQ(log, "earlyb0 frontb0 backb0 lateb0 ");
}

TEST_F(EventDispatcherTest, OnlyClaimingListenersSeeTheRestAndSwallowingStopsOthers) {
  Node* a = nodeAt(2);
  Node* b = nodeAt(1);
  Node* c = nodeAt(0);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("a", false), a);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("b", true, true), b);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("c", true), c);
  // The frontmost listener a declines and hears no more of this touch. Next b claims and swallows
  // it, so c, which would claim it too, is not even asked.
  driver.touchBegan(1, {0, 0});
  driver.touchMoved(1, {5, 0});
  driver.touchEnded(1, {5, 0});
  driver.touchMoved(1, {6, 0});  // the finger is up: nothing
  EXPECT_EQ(log, "ab1 bb1 bm1 be1 ");
}

TEST_F(EventDispatcherTest, EachFingerGoesToTheListenerThatClaimedIt) {
  Node* left = nodeAt(0);
  Node* right = nodeAt(1);
  // The false has no effect here, as the next statement replaces the callback that would return
  // it. The same goes for the right-hand listener.
  auto* l = recorder("L", false);
  l->onTouchBegan = [this](Touch* t, Event*) {
    log += "Lb" + std::to_string(t->getID()) + " ";
    return t->getLocation().x < 50;
  };
  auto* r = recorder("R", false);
  r->onTouchBegan = [this](Touch* t, Event*) {
    log += "Rb" + std::to_string(t->getID()) + " ";
    return t->getLocation().x >= 50;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(l, left);
  dispatcher().addEventListenerWithSceneGraphPriority(r, right);
  // R is in front and is asked first. It declines x = 10, which L then claims, and it claims x =
  // 90. Neither swallows, so L is asked about the second finger too and declines.
  driver.touchBegan(1, {10, 0});
  driver.touchBegan(2, {90, 0});
  // Both listeners log every began, whether they claim or not, so those entries are dropped to
  // leave the later phases.
  log.clear();
  driver.touchEnded(2, {90, 0});
  driver.touchCancelled(1);
  EXPECT_EQ(log, "Re2 Lc1 ");
}

TEST_F(EventDispatcherTest, ListenersMayBeRemovedAndAddedWhileDispatching) {
  Node* a = nodeAt(1);
  Node* b = nodeAt(0);
  // Created before the other listener, whose callback names it. That callback captures both
  // pointers by reference, so they must stay in scope while touches are sent.
  auto* second = recorder("b", true);
  auto* first = recorder("a", false);
  first->onTouchBegan = [&, this](Touch*, Event*) {
    log += "a ";
    // This listener's turn is still to come in the running dispatch, and the removal must already
    // keep it from being called.
    dispatcher().removeEventListener(second);
    // The listener removes itself while its callback runs, and the code after this line still uses
    // the captures. The callback must therefore stay alive until it returns.
    dispatcher().removeEventListener(first);
    dispatcher().addEventListenerWithFixedPriority(recorder("new", true), 1);
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(first, a);
  dispatcher().addEventListenerWithSceneGraphPriority(second, b);
  driver.touchBegan(1, {0, 0});
  // The added listener waits for the next touch, although its priority 1 would have put it later
  // in this same dispatch.
  EXPECT_EQ(log, "a ");
  log.clear();
  driver.touchBegan(2, {0, 0});
  EXPECT_EQ(log, "newb2 ");
}

TEST_F(EventDispatcherTest, ListenersFollowTheirNode) {
  // No parent holds the node at first, nor after it is removed, so the test keeps its own
  // reference.
  RefPtr<Node> node(Node::create());
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("n", true), node);
  driver.touchBegan(1, {0, 0});
  EXPECT_EQ(log, "") << "not in the running scene";
  scene->addChild(node);
  driver.touchBegan(2, {0, 0});
  EXPECT_EQ(log, "nb2 ");
  node->removeFromParent();  // cleanup removes its listeners
  // The count covers the whole dispatcher, so zero also means that nothing else registered a
  // listener in this test.
  EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, AccelerationAndCustomEvents) {
  double seenX = 0;
  int custom = 0;
  void* seenData = nullptr;
  dispatcher().addEventListenerWithFixedPriority(
      EventListenerAcceleration::create([&](Acceleration* a, Event*) { seenX = a->x; }), 1);
  dispatcher().addCustomEventListener("event_come_to_foreground", [&](EventCustom* e) {
    ++custom;
    seenData = e->getUserData();
  });
  driver.accelerate(0.25, 0, -1);
  int payload = 0;
  // The address itself is handed through, so the listener sees the very same payload object. The
  // event named "other" has no listener and leaves the count at 1.
  dispatcher().dispatchCustomEvent("event_come_to_foreground", &payload);
  dispatcher().dispatchCustomEvent("other");
  EXPECT_DOUBLE_EQ(seenX, 0.25);
  EXPECT_EQ(custom, 1);
  EXPECT_EQ(seenData, &payload);
}

}  // namespace

namespace {

TEST_F(EventDispatcherTest, EventsDispatchedFromInsideAHandlerLeaveTheOuterDispatchIntact) {
  int inner = 0;
  std::vector<engine::Node*> nodes;
  for (int i = 0; i < 3; ++i) nodes.push_back(nodeAt(i));
  for (engine::Node* node : nodes) {
    auto* l = recorder("n", false);
    l->onTouchBegan = [&, this](Touch*, Event*) {
      log += "n ";
      // Runs while the touch is still being handed round, so the outer loop must find its own list
      // and position unchanged when this returns.
      dispatcher().dispatchCustomEvent("nested");  // one level deeper, with its own ordered list
      return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
  }
  // Four nested listeners against three outer ones: a list shared by both levels would change
  // length in the middle of the outer loop. Three touch callbacks with four nested calls each give
  // 12.
  for (int i = 0; i < 4; ++i) dispatcher().addCustomEventListener("nested", [&](EventCustom*) { ++inner; });
  driver.touchBegan(1, {0, 0});
  EXPECT_EQ(log, "n n n ");
  EXPECT_EQ(inner, 12);
}

}  // namespace
