/*
 * Runs the engine frame by frame and checks what happens at the frame boundary: autoreleased
 * objects die, a replaced scene hands over and the clock moves. EngineTest supplies the scene and
 * the driver that steps the frames. The rest is reached through the Director singleton, so a test
 * that hands it a local object has to take it back before returning.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class DirectorTest : public kestro::test::EngineTest {};

// Reports its own destruction through the pointer, so the flag must outlive the node.
struct Mortal : Node {
  explicit Mortal(bool* dead) : dead_(dead) {}
  ~Mortal() override { *dead_ = true; }
  bool* dead_;
};

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheirFrame) {
  bool dead = false;
  Mortal* seen = nullptr;
  // The object is made inside a running frame, so that the end of that same frame releases it.
  scene->scheduleOnce(
      [&](float) {
        seen = new Mortal(&dead);
        seen->autorelease();
      },
      0, "make");
  driver.step(0.1f);
  // Only the pointer value is compared: the object is already destroyed and must not be touched.
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(dead) << "nobody kept it: gone when the frame ended";

  bool keptDead = false;
  auto* kept = new Mortal(&keptDead);
  kept->autorelease();
  // The scene holds a reference of its own, so the pool's release at the end of the frame is not
  // the last one. Removing the child below drops that last reference.
  scene->addChild(kept);
  driver.step(0.1f);
  driver.step(0.1f);
  EXPECT_FALSE(keptDead);
  scene->removeChild(kept);
  EXPECT_TRUE(keptDead);
}

TEST_F(DirectorTest, PauseFreezesUpdatesTimersAndActionsButStillDraws) {
  struct CountingRenderer : Renderer {
    void beginFrame() override { ++frames; }
    int frames = 0;
  } renderer;
  Director::getInstance().setRenderer(&renderer);
  int updates = 0;
  scene->schedule([&](float) { ++updates; }, "u");
  Director::getInstance().pause();
  driver.runFrames(3, 0.1f);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(renderer.frames, 3);
  Director::getInstance().resume();
  driver.step(0.1f);
  EXPECT_EQ(updates, 1);
  // The renderer is a local object, so the director must let go of it before it goes out of scope.
  Director::getInstance().setRenderer(nullptr);
}

TEST_F(DirectorTest, ReplacedSceneExitsAndTheNewOneEntersAtTheNextFrame) {
  // Keeps the old scene alive after the director drops it, so that isRunning can still be asked.
  RefPtr<Scene> old(scene);
  Scene* next = Scene::create();
  Director::getInstance().replaceScene(next);
  EXPECT_EQ(Director::getInstance().getRunningScene(), scene);
  driver.step(0.1f);
  EXPECT_EQ(Director::getInstance().getRunningScene(), next);
  EXPECT_FALSE(old->isRunning());
  EXPECT_TRUE(next->isRunning());
}

TEST_F(DirectorTest, HeadlessClockMovesWithFrames) {
  const double start = Director::getInstance().getClock().now();
  // One second in steps of 1/60 takes 60 frames. The tolerance below allows for the rounding of
  // 1/60 added up over them.
  EXPECT_EQ(driver.runFor(1.0, 1.0f / 60.0f), 60);
  EXPECT_NEAR(Director::getInstance().getClock().now() - start, 1.0, 1e-6);
}

TEST_F(DirectorTest, OneApplicationObjectAtATime) {
  struct App : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
  };
  EXPECT_EQ(Application::getInstance(), nullptr);
  {
    App app;
    EXPECT_EQ(Application::getInstance(), &app);
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
