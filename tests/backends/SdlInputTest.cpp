#include "backends/sdl/SdlInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/EventDispatcher.h"
#include "support/InputLog.h"

using engine::Rect;
using engine::TouchPad;
using engine::sdl::SdlInput;
using testing::ElementsAre;

namespace {

// Synthetic SDL events, pushed and polled back as the frame loop would, into the engine's
// dispatcher; a listener writes down what arrived.
class SdlInputTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // A 200x100 window shows 400x200 points, so one window pixel is two points and y is flipped:
    // pixel (100, 50) becomes 100 * 2 = 200 and (100 - 50) * 2 = 100.
    input_.setView(200, 100, {400, 200});
    engine::TouchPadMapping::setProvider(&pads_);
  }
  void TearDown() override {
    // The provider is a global pointer to a member of this fixture, so it must be cleared before
    // the fixture is destroyed.
    engine::TouchPadMapping::setProvider(nullptr);
    dispatcher_.removeAllEventListeners();
    engine::AutoreleasePool::getInstance().clear();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    SDL_Event polled;
    while (SDL_PollEvent(&polled)) input_.handleEvent(polled);
  }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    push(e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
    push(e);
  }
  // Keys by their place (a layout's letter on it does not matter).
  void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }

  // Declaration order matters: input_ and inputLog_ are built from dispatcher_, and log_ refers
  // into inputLog_.
  engine::EventDispatcher dispatcher_;
  SdlInput input_{dispatcher_};
  FakeTouchPads pads_;
  InputLog inputLog_{dispatcher_};
  std::vector<std::string>& log_ = inputLog_.lines;
};

TEST_F(SdlInputTest, MouseIsOneTouchInPointsFromTheLowerLeft) {
  mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no touch
  mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  mouse(SDL_MOUSEMOTION, 150, 25);
  mouse(SDL_MOUSEBUTTONUP, 150, 0);
  mouse(SDL_MOUSEBUTTONUP, 150, 0);  // a second release has no touch to end
  EXPECT_THAT(log_, ElementsAre("began 0 200,100", "moved 0 300,150", "ended 0 300,200"));
}

TEST_F(SdlInputTest, FingersAreTouchesUpToTen) {
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
  finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 99, 0.5f, 0.5f);  // never went down
  finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  EXPECT_THAT(log_, ElementsAre("began 1 100,50", "moved 1 200,100", "ended 1 200,100"));

  log_.clear();
  // The first finger has ended, so id 1 is free again; ten fingers take ids 1 to 10 and the
  // eleventh is ignored.
  for (SDL_FingerID id = 0; id < 11; ++id) finger(SDL_FINGERDOWN, 100 + id, 0.1f, 0.1f);
  EXPECT_EQ(log_.size(), 10u);
  EXPECT_EQ(log_.back(), "began 10 40,180");
  input_.cancelAll();
  // Ten "began" lines plus one cancellation for each finger still down.
  EXPECT_EQ(log_.size(), 20u);
  EXPECT_EQ(log_.back(), "cancelled 10 40,180");
}

TEST_F(SdlInputTest, KeysHoldFingersOnThePadsTheGameNames) {
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  key(SDL_KEYDOWN, SDL_SCANCODE_UP, true);  // auto-repeat
  key(SDL_KEYDOWN, SDL_SCANCODE_W);         // a second key on the same pad
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  key(SDL_KEYUP, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDL_SCANCODE_S);
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  key(SDL_KEYDOWN, SDL_SCANCODE_D);
  key(SDL_KEYUP, SDL_SCANCODE_S);
  key(SDL_KEYUP, SDL_SCANCODE_LEFT);
  key(SDL_KEYUP, SDL_SCANCODE_D);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30", "began 101 250,30", "began 102 50,30",
                                "began 103 150,30", "ended 101 250,30", "ended 102 50,30", "ended 103 150,30"));

  log_.clear();
  pads_.rects.erase(TouchPad::Gas);  // not shown now: the key does nothing
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(pads_.backs, 1);
}

TEST_F(SdlInputTest, AKeyHeldThroughTheGreenLightPressesThePadWhenItComesOn) {
  const Rect gas = pads_.rects.at(TouchPad::Gas);
  pads_.rects.erase(TouchPad::Gas);  // the start lights: no pads yet
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  input_.pressHeldPads();
  EXPECT_TRUE(log_.empty());
  pads_.rects[TouchPad::Gas] = gas;  // green
  input_.pressHeldPads();
  input_.pressHeldPads();  // once, not every frame
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  input_.pressHeldPads();
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30"));
}

TEST_F(SdlInputTest, ControllerButtonsHoldThePadsAndStartPauses) {
  const auto button = [this](Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = which;
    push(e);
  };
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);  // the same pad: still one finger
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START);
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30", "began 101 250,30", "began 102 50,30",
                                "ended 101 250,30", "ended 102 50,30"));
  EXPECT_EQ(pads_.pauses, 1);

  // On a menu the d-pad, A and B move, press and go back; Start still pauses.
  log_.clear();
  pads_.menuTakes = true;
  for (Uint8 which : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                      SDL_CONTROLLER_BUTTON_START}) {
    button(SDL_CONTROLLERBUTTONDOWN, which);
    button(SDL_CONTROLLERBUTTONUP, which);
  }
  using engine::MenuInput;
  EXPECT_THAT(pads_.menuInputs, ElementsAre(MenuInput::Up, MenuInput::Down, MenuInput::Left, MenuInput::Right,
                                            MenuInput::Press, MenuInput::Back));
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(pads_.pauses, 2);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(pads_.menuInputs.size(), 8u) << "Enter presses too";
  pads_.menuTakes = false;

  // In tilt mode the d-pad's sides leave the rotate pads alone.
  log_.clear();
  pads_.tilt = true;
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SdlInputTest, InTiltModeRotateKeysAreTheAccelerometer) {
  pads_.tilt = true;
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  key(SDL_KEYUP, SDL_SCANCODE_LEFT);
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);  // gas still presses its pad
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  EXPECT_THAT(log_, ElementsAre("tilt -1", "tilt 0", "tilt 1", "began 100 350,30", "tilt 0", "ended 100 350,30"));

  // The left stick tilts too, past a small dead zone.
  log_.clear();
  const auto stick = [this](Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    push(e);
  };
  stick(-32768);
  stick(3000);
  EXPECT_THAT(log_, ElementsAre("tilt -1", "tilt 0"));

  // A key held across the switch to touch mode is released cleanly.
  log_.clear();
  key(SDL_KEYDOWN, SDL_SCANCODE_A);
  pads_.tilt = false;
  key(SDL_KEYUP, SDL_SCANCODE_A);
  EXPECT_THAT(log_, ElementsAre("tilt -1", "tilt 0"));
}

// A real game controller through SDL's virtual joystick: plugged in, driven, pulled out.
TEST_F(SdlInputTest, AGamepadLeansByItsStickAndItsComingAndGoingIsTold) {
  ASSERT_TRUE(input_.enableGameControllers());
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  const auto pump = [this] {
    SDL_GameControllerUpdate();
    SDL_Event polled;
    while (SDL_PollEvent(&polled)) input_.handleEvent(polled);
  };
  pump();
  EXPECT_EQ(pads_.controllerChanges, 1) << "plugged in";
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);

  // The stick's x past its dead zone is a lean in proportion, not a rotate pad held down.
  struct Case {
    Sint16 x;
    float lean;
  };
  for (const Case c : {Case{3000, 0.0f}, Case{16384, 0.375f}, Case{32767, 1.0f}, Case{-32768, -1.0f}}) {
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, c.x);
    pump();
    EXPECT_NEAR(pads_.stickLean, c.lean, 0.01f) << c.x;
  }
  EXPECT_THAT(log_, testing::IsEmpty());

  // The right trigger holds the gas; pulling the pad out lets go of it and is told.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  pump();
  EXPECT_THAT(log_, ElementsAre("began 100 350,30"));
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  pump();
  EXPECT_THAT(log_, ElementsAre("began 100 350,30", "ended 100 350,30"));
  EXPECT_EQ(pads_.stickLean, 0.0f);
  EXPECT_EQ(pads_.controllerChanges, 2) << "pulled out";
}

}  // namespace
