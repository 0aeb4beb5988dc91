#include "backends/sdl/SdlDriver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GlTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/platform/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"

using engine::Director;
using engine::sdl::SdlDriver;

namespace {

class RecordingApp final : public engine::Application {
public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override { calls.push_back("background"); }
  void applicationWillEnterForeground() override { calls.push_back("foreground"); }
  void applicationWillTerminate() override { calls.push_back("terminate"); }
  std::vector<std::string> calls;
};

// The whole desktop platform on SDL's offscreen driver: sizes, the frame loop, events, life cycle.
class SdlDriverTest : public testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Director::getInstance().reset();
    SdlDriver::Options options;
    options.window.points = {160, 120};
    options.window.scale = 2;
    options.window.hidden = true;
    options.sound = false;
    options.fixedStep = true;
    driver_ = SdlDriver::create(options);
    ASSERT_NE(driver_, nullptr);
    kestro::test::pinGlDrivers();
    Director::getInstance().runWithScene(engine::Scene::create());
  }
  void TearDown() override {
    Director::getInstance().reset();
    driver_.reset();
    engine::AutoreleasePool::getInstance().clear();
  }
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  RecordingApp app_;
  std::unique_ptr<SdlDriver> driver_;
};

TEST_F(SdlDriverTest, InstallsItsServicesWithSizesInPointsAndTheScale) {
  Director& director = Director::getInstance();
  EXPECT_EQ(director.getRenderer(), &driver_->getRenderer());
  EXPECT_EQ(director.getAudioEngine(), &driver_->getAudio());
  EXPECT_FALSE(driver_->isSoundDeviceOpen());
  EXPECT_EQ(director.getWinSize().width, 160);
  EXPECT_EQ(director.getWinSize().height, 120);
  EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.0f);
  EXPECT_EQ(driver_->getRenderer().getPixelsWide(), 320);

  driver_->run(3);
  EXPECT_EQ(director.getTotalFrames(), 3u);
  driver_->captureNextFrame();
  driver_->step();
  EXPECT_EQ(driver_->getCapturedPixels().size(), 320u * 240u * 4u);

  // A resize lays the game out anew at the window's size in points, with the scale the pictures
  // were chosen for; whoever lays out hears of it with the old size.
  engine::Size heardFrom;
  auto* listener = director.getEventDispatcher().addCustomEventListener(
      Director::kWindowResizedEvent,
      [&](engine::EventCustom* e) { heardFrom = *static_cast<engine::Size*>(e->getUserData()); });
  SDL_SetWindowSize(driver_->getWindow().getWindow(), 400, 300);
  driver_->step();
  director.getEventDispatcher().removeEventListener(listener);
  EXPECT_EQ(heardFrom, engine::Size(160, 120));
  EXPECT_EQ(director.getWinSize(), engine::Size(200, 150));
  EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.0f);
  EXPECT_EQ(driver_->getRenderer().getPixelsWide(), 400);

  driver_.reset();
  EXPECT_EQ(director.getRenderer(), nullptr);
  EXPECT_EQ(director.getAudioEngine(), nullptr);
}

TEST_F(SdlDriverTest, AWindowOfAnyShapeIsFilledAtItsOwnSize) {
  // Scale 2: points are half the window; no bars, whatever the shape.
  for (const auto& [width, height] : {std::pair{640, 240}, std::pair{320, 480}, std::pair{800, 600}}) {
    SDL_SetWindowSize(driver_->getWindow().getWindow(), width, height);
    driver_->step();
    EXPECT_EQ(Director::getInstance().getWinSize(), engine::Size(width / 2.0f, height / 2.0f))
        << width << "x" << height;
    EXPECT_EQ(driver_->getRenderer().getPixelsWide(), width);
    EXPECT_EQ(driver_->getRenderer().getPixelsHigh(), height);
  }
  // F11 switches full screen and back (where the video driver can); the key never reaches the game.
  const bool before = driver_->getWindow().isFullscreen();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  key.key.windowID = driver_->getWindow().getWindowID();
  push(key);
  driver_->step();
  if (driver_->getWindow().isFullscreen() != before) {
    push(key);
    driver_->step();
    EXPECT_EQ(driver_->getWindow().isFullscreen(), before);
  }
}

TEST_F(SdlDriverTest, EventsReachTheEngineAndQuitEndsTheLoop) {
  int touches = 0, foregroundEvents = 0;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
    ++touches;
    EXPECT_EQ(touch->getLocation().x, 80.0f);  // window pixel 160 at two pixels per point
    return true;
  };
  engine::EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
  dispatcher.addEventListenerWithFixedPriority(listener, 1);
  dispatcher.addCustomEventListener("event_come_to_foreground", [&](engine::EventCustom*) { ++foregroundEvents; });

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 160;
  click.button.y = 120;
  push(click);
  SDL_Event minimised{};
  minimised.type = SDL_WINDOWEVENT;
  minimised.window.windowID = driver_->getWindow().getWindowID();
  minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(minimised);
  SDL_Event restored = minimised;
  restored.window.event = SDL_WINDOWEVENT_RESTORED;
  push(restored);
  EXPECT_TRUE(driver_->step());
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(app_.calls, (std::vector<std::string>{"background", "foreground"}));

  // A re-created context rebuilds the GL objects and tells the nodes.
  driver_->notifyContextRecreated();
  EXPECT_TRUE(driver_->getRenderer().isReady());
  EXPECT_EQ(foregroundEvents, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(driver_->step());
  EXPECT_TRUE(Director::getInstance().isEnding());
  EXPECT_EQ(app_.calls.back(), "terminate") << "closing the window is the last moment to save";
  EXPECT_FALSE(driver_->step());
  EXPECT_EQ(app_.calls.size(), 3u) << "once";
}

// Nine quads over the whole window, each with its own picture, as a race draws them.
class QuadField final : public engine::Node {
public:
  static QuadField* create() {
    auto* field = new QuadField();
    field->autorelease();
    return field;
  }
  void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
    for (std::size_t i = 0; i < textures_.size(); ++i)
      renderer.addQuads(0, textures_[i].get(), engine::BlendFunc::alphaNonPremultiplied(), quads_.data(),
                        quads_.size());
  }

private:
  QuadField() : quads_(1) {
    for (int i = 0; i < 9; ++i)
      textures_.emplace_back(engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(64 * 64 * 4, 200), 64, 64));
    for (std::size_t i = 0; i < quads_.size(); ++i) {
      engine::Quad& q = quads_[i];
      q.bl = {{0, 0}, {255, 255, 255, 255}, 0, 1};
      q.br = {{160, 0}, {255, 255, 255, 255}, 1, 1};
      q.tl = {{0, 120}, {255, 255, 255, 255}, 0, 0};
      q.tr = {{160, 120}, {255, 255, 255, 255}, 1, 0};
    }
  }
  std::vector<engine::RefPtr<engine::Texture2D>> textures_;
  std::vector<engine::Quad> quads_;
};

// Resident memory; under AddressSanitizer the heap in use, as its quarantine keeps freed blocks
// resident for a while.
std::size_t memoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// The offscreen driver's swap presents nothing and so never waits for the GL: a long run must
// still keep its memory flat instead of queueing every frame's drawing.
TEST_F(SdlDriverTest, LongOffscreenRunKeepsItsMemoryFlat) {
  Director::getInstance().getRunningScene()->addChild(QuadField::create());
  driver_->run(60);
  const std::size_t before = memoryInUse();
  driver_->run(300);
  const std::size_t after = memoryInUse();
  // Queued frames took about 270 KB each here.
  EXPECT_LT(after, before + 24u * 1024 * 1024) << "in use " << before / 1024 << " KB, then " << after / 1024 << " KB";
}

}  // namespace
