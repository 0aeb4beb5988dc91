/*
 * Translates SDL events into pointer touches, pad holds, menu moves and tilt readings. handleEvent
 * sorts events by type: mouse and finger positions go through windowToPoints into touches_, while
 * keys, buttons and axes go to pads_ or to the provider from TouchPadMapping, which is looked up
 * at each use and may be null. setView has to follow a change of window size, since positions are
 * converted with the sizes it stored. Open controllers sit in a map by SDL instance id, and their
 * input counts the same whichever one sent it.
 */
#include "backends/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/EventDispatcher.h"

namespace engine::sdl {

namespace {

// Stick travel as a fraction of full deflection: less than 0.2 counts as centred, so a stick that
// does not rest exactly at zero gives no lean.
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickPressThreshold = 0.5f;

// The key's place on the keyboard by the name the game knows it by; empty for others.
std::string_view keyName(SDL_Scancode code) {
  // Indexed by distance from SDL_SCANCODE_A, so the order must match SDL's scancodes, which run
  // from A to Z without gaps.
  static constexpr std::string_view kLetters[] = {
      "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
      "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
  // SDL numbers the digit row 1 to 9 and then 0, so Digit0 stands last: SDL_SCANCODE_0 minus
  // SDL_SCANCODE_1 is 9.
  static constexpr std::string_view kDigits[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                                 "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
  static constexpr std::string_view kPadDigits[] = {"Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
                                                    "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0"};
  static constexpr std::string_view kFunctions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                    "F7", "F8", "F9", "F10", "F11", "F12"};
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[code - SDL_SCANCODE_A];
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return kDigits[code - SDL_SCANCODE_1];
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) return kPadDigits[code - SDL_SCANCODE_KP_1];
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return kFunctions[code - SDL_SCANCODE_F1];
  switch (code) {
    case SDL_SCANCODE_UP:
      return "ArrowUp";
    case SDL_SCANCODE_DOWN:
      return "ArrowDown";
    case SDL_SCANCODE_LEFT:
      return "ArrowLeft";
    case SDL_SCANCODE_RIGHT:
      return "ArrowRight";
    case SDL_SCANCODE_SPACE:
      return "Space";
    case SDL_SCANCODE_RETURN:
      return "Enter";
    case SDL_SCANCODE_KP_ENTER:
      return "NumpadEnter";
    case SDL_SCANCODE_TAB:
      return "Tab";
    case SDL_SCANCODE_BACKSPACE:
      return "Backspace";
    case SDL_SCANCODE_ESCAPE:
      return "Escape";
    case SDL_SCANCODE_LSHIFT:
      return "ShiftLeft";
    case SDL_SCANCODE_RSHIFT:
      return "ShiftRight";
    case SDL_SCANCODE_LCTRL:
      return "ControlLeft";
    case SDL_SCANCODE_RCTRL:
      return "ControlRight";
    case SDL_SCANCODE_LALT:
      return "AltLeft";
    case SDL_SCANCODE_RALT:
      return "AltRight";
    case SDL_SCANCODE_INSERT:
      return "Insert";
    case SDL_SCANCODE_DELETE:
      return "Delete";
    case SDL_SCANCODE_HOME:
      return "Home";
    case SDL_SCANCODE_END:
      return "End";
    case SDL_SCANCODE_PAGEUP:
      return "PageUp";
    case SDL_SCANCODE_PAGEDOWN:
      return "PageDown";
    case SDL_SCANCODE_COMMA:
      return "Comma";
    case SDL_SCANCODE_PERIOD:
      return "Period";
    case SDL_SCANCODE_SLASH:
      return "Slash";
    case SDL_SCANCODE_BACKSLASH:
      return "Backslash";
    case SDL_SCANCODE_SEMICOLON:
      return "Semicolon";
    case SDL_SCANCODE_APOSTROPHE:
      return "Quote";
    case SDL_SCANCODE_LEFTBRACKET:
      return "BracketLeft";
    case SDL_SCANCODE_RIGHTBRACKET:
      return "BracketRight";
    case SDL_SCANCODE_MINUS:
      return "Minus";
    case SDL_SCANCODE_EQUALS:
      return "Equal";
    case SDL_SCANCODE_GRAVE:
      return "Backquote";
    case SDL_SCANCODE_KP_PLUS:
      return "NumpadAdd";
    case SDL_SCANCODE_KP_MINUS:
      return "NumpadSubtract";
    case SDL_SCANCODE_KP_MULTIPLY:
      return "NumpadMultiply";
    case SDL_SCANCODE_KP_DIVIDE:
      return "NumpadDivide";
    case SDL_SCANCODE_KP_PERIOD:
      return "NumpadDecimal";
    default:
      // An empty name makes handleKey report the key as not handled.
      return {};
  }
}

bool isTilt() {
  const TouchPadProvider* provider = TouchPadMapping::getProvider();
  return provider && provider->isTiltBalancing();
}

void requestPause() {
  if (TouchPadProvider* provider = TouchPadMapping::getProvider()) provider->onPauseRequested();
}

}  // namespace

SdlInput::SdlInput(EventDispatcher& dispatcher) : touches_(dispatcher), pads_(dispatcher) {}

// Controllers are closed before their subsystem is quit. The quit follows only a successful
// enable, which keeps SDL's count of subsystem users balanced.
SdlInput::~SdlInput() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (controllersEnabled_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A repeated call returns at once, so one quit in the destructor is enough; after a failure a
// later call tries again.
bool SdlInput::enableGameControllers() {
  if (controllersEnabled_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logWarning("SDL: no game controller support: %s", SDL_GetError());
    return false;
  }
  controllersEnabled_ = true;
  // The pads already plugged in are opened now, so their arrival events do not read as new ones.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
  return true;
}

// Joysticks without an SDL controller mapping, devices already in the map and failed opens all
// give false, so handleEvent announces only real arrivals.
bool SdlInput::openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return false;
  // Device indices shift as devices come and go, while the instance id stays with one connection,
  // so the id tells whether this device is already open.
  if (controllers_.count(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != 0) return false;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    logWarning("SDL: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
    return false;
  }
  controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
  logInfo("SDL: game controller \"%s\" plugged in", SDL_GameControllerName(controller));
  return true;
}

// Releases only the three controller holders on the four pads. They do not say which controller
// set them, so all controllers let go together.
void SdlInput::controllersChanged() {
  // What the pads held goes up with them; the game pauses a race under way.
  for (TouchPad pad : {TouchPad::Gas, TouchPad::Brake, TouchPad::RotateLeft, TouchPad::RotateRight})
    holdPad(pad, kPadButton | kStick | kTrigger, false);
  // A controller that is gone sends no axis event back to centre, so the tilt and the lean below
  // are zeroed here.
  pads_.setStickTilt(0, SDL_GetTicks() / 1000.0);
  if (TouchPadProvider* provider = TouchPadMapping::getProvider()) {
    provider->setStickLean(0);
    provider->onControllersChanged();
  }
}

// Window sizes below 1 are raised to 1, so that windowToPoints does not divide by a factor of
// zero.
void SdlInput::setView(int windowWidth, int windowHeight, const Size& points) {
  windowW_ = std::max(windowWidth, 1);
  windowH_ = std::max(windowHeight, 1);
  points_ = points;
}

Vec2 SdlInput::mouseToPoints(int x, int y) const {
  return windowToPoints(static_cast<float>(x), static_cast<float>(y));
}

// SDL gives finger positions as fractions of the window, so they are scaled to screen coordinates
// first: 0.5 across a 2048 wide window is 1024.
Vec2 SdlInput::fingerToPoints(float x, float y) const {
  return windowToPoints(x * static_cast<float>(windowW_), y * static_cast<float>(windowH_));
}

Vec2 SdlInput::windowToPoints(float x, float y) const {
  // The picture fills the window; SDL counts from the top, the engine from the bottom.
  const float perPointX = static_cast<float>(windowW_) / std::max(points_.width, 1.0f);
  // With a 2048x1536 window showing 1024x768 points both factors are 2, and a click at (200, 100)
  // becomes (100, 768 - 50) = (100, 718).
  const float perPointY = static_cast<float>(windowH_) / std::max(points_.height, 1.0f);
  return {x / perPointX, points_.height - y / perPointY};
}

// True means the kind of event belongs here, even when nothing came of it, as with a right click;
// for keys the answer comes from handleKey.
bool SdlInput::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touch screens also report their fingers as a mouse; those arrive as fingers.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
      touches_.mouseDown(mouseToPoints(event.button.x, event.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) touches_.mouseMove(mouseToPoints(event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        touches_.mouseUp(mouseToPoints(event.button.x, event.button.y));
      return true;
    case SDL_FINGERDOWN:
      touches_.fingerDown(event.tfinger.fingerId, fingerToPoints(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      touches_.fingerMove(event.tfinger.fingerId, fingerToPoints(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERUP:
      touches_.fingerUp(event.tfinger.fingerId, fingerToPoints(event.tfinger.x, event.tfinger.y), false);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return handleKey(event.key, event.type == SDL_KEYDOWN);
    case SDL_CONTROLLERDEVICEADDED:
      // The event's which is a device index here, but an instance id on removal. Controllers
      // opened by enableGameControllers are already in the map when their arrival events come, so
      // nothing is announced for them.
      if (controllersEnabled_ && openController(event.cdevice.which)) controllersChanged();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        logInfo("SDL: a game controller was pulled out");
        controllersChanged();
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handleControllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      handleControllerAxis(event.caxis.axis, event.caxis.value);
      return true;
    default:
      return false;
  }
}

bool SdlInput::handleKey(const SDL_KeyboardEvent& key, bool down) {
  // By place, not by letter: the keys sit where the player's hand expects them on any layout.
  const std::string_view name = keyName(key.keysym.scancode);
  if (name.empty()) return false;
  // SDL's ticks are milliseconds, while pads_ is given seconds; auto-repeat is passed along so
  // that it can be told from a fresh press.
  return pads_.keyEvent(name, down, key.repeat != 0, SDL_GetTicks() / 1000.0);
}

// A press is offered to the provider as a menu move first and reaches the pads only if that is
// declined. A release skips the menu, so a pad held when a menu opens is still let go.
void SdlInput::handleControllerButton(Uint8 button, bool down) {
  // On a menu the d-pad moves, A presses and B goes back; in a race they drive.
  if (down) {
    std::optional<MenuInput> menu;
    switch (button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        menu = MenuInput::Up;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        menu = MenuInput::Down;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        menu = MenuInput::Left;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        menu = MenuInput::Right;
        break;
      case SDL_CONTROLLER_BUTTON_A:
        menu = MenuInput::Press;
        break;
      case SDL_CONTROLLER_BUTTON_B:
        menu = MenuInput::Back;
        break;
      default:
        break;
    }
    TouchPadProvider* provider = TouchPadMapping::getProvider();
    if (menu && provider && provider->onMenuInput(*menu)) return;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      holdPad(TouchPad::Gas, kPadButton, down);
      break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      holdPad(TouchPad::Brake, kPadButton, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
      const TouchPad pad = button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? TouchPad::RotateLeft : TouchPad::RotateRight;
      // While tilting, a side press does nothing, but the release still passes, so a rotate pad
      // held when the game switches to tilt does not stay down.
      if (!isTilt() || !down) holdPad(pad, kPadButton, down);
      break;
    }
    case SDL_CONTROLLER_BUTTON_START:
      if (down) requestPause();
      break;
    default:
      break;
  }
}

void SdlInput::handleControllerAxis(Uint8 axis, Sint16 value) {
  // The axis runs from -32768 to 32767, so its lowest value would come out just beyond -1; the max
  // holds it at -1.
  const float v = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    // Each motion event restates whether the trigger is held, so falling back to half travel or
    // less releases the pad.
    holdPad(TouchPad::Gas, kTrigger, v > kStickPressThreshold);
  } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
    holdPad(TouchPad::Brake, kTrigger, v > kStickPressThreshold);
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    // Past the dead zone the lean grows from nothing to full with the stick.
    const float x = std::fabs(v) < kStickDeadZone
                        ? 0.0f
                        : std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
    // A raw 19660 is about 0.6 and gives (0.6 - 0.2) / 0.8 = 0.5; the same push to the left gives
    // -0.5.
    pads_.setStickTilt(x, SDL_GetTicks() / 1000.0);
    // While tilting the lean is sent as 0, so the stick does not act in both ways and no earlier
    // lean lingers.
    if (TouchPadProvider* provider = TouchPadMapping::getProvider()) provider->setStickLean(isTilt() ? 0.0f : x);
  }
}

// Touches and pads keep separate state, so both are cleared; the controllers stay open.
void SdlInput::cancelAll() {
  touches_.cancelAll();
  pads_.cancelAll(SDL_GetTicks() / 1000.0);
}

}  // namespace engine::sdl
