// A headless tour of the engine: a scene, actions, a timer and a touch, run for two seconds.
#include <cstdio>

#include "backends/headless/HeadlessDriver.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The order matters: the driver puts its clock into the director before a frame runs, and the
// results are read before the director is reset.
int main() {
  using namespace engine;
  Director& director = Director::getInstance();
  HeadlessDriver driver;

  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  Node* truck = Node::create();
  truck->setContentSize({64, 32});
  truck->setAnchorPoint({0.5f, 0.5f});
  truck->setPosition(100, 200);
  layer->addChild(truck);
  // One second of moving takes the truck from x = 100 to 500, then half a second turns it by 360,
  // so the sequence ends about 1.5 seconds into the run.
  truck->runAction(Sequence::create(EaseOut::create(MoveBy::create(1.0f, {400, 0}), 2.0f), RotateBy::create(0.5f, 360),
                                    CallFunc::create([] { std::puts("flip landed"); })));

  int ticks = 0;
  // The callbacks hold `ticks` and `touches` by reference, so both must outlive the frames run
  // below.
  layer->schedule([&](float) { ++ticks; }, 0.25f, "tick");

  int touches = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch* t, Event*) {
    ++touches;
    std::printf("touch at %.0f,%.0f\n", t->getLocation().x, t->getLocation().y);
    return true;
  };
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);

  director.runWithScene(scene);
  driver.runFrames(60, 1.0f / 60.0f);
  // The tap falls between two frames, about halfway through the run; only its start raises
  // `touches`.
  driver.touchBegan(1, {512, 384});
  driver.touchEnded(1, {512, 384});
  driver.runFrames(60, 1.0f / 60.0f);

  std::printf(
      "{\"frames\":%llu,\"seconds\":%.3f,\"truck\":[%.1f,%.1f],\"rotation\":%.1f,\"ticks\":%d,\"touches\":%d}\n",
      static_cast<unsigned long long>(director.getTotalFrames()), director.getClock().now(), truck->getPositionX(),
      truck->getPositionY(), truck->getRotation(), ticks, touches);
  // Comes after the printf, which still reads the truck and the director's clock.
  director.reset();
  return 0;
}
