#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Event.h"
#include "engine/platform/EventListener.h"
#include "engine/platform/TouchPadMapping.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/AccelerometerValues.h"
#include "game/InputLayerHudContext.h"
#include "game/InputLayerMenuContext.h"
#include "hud/HUDFeedback.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFocus.h"
#include "menus/OptionsNode.h"

class GameManagerDelegate;

enum BalanceControlType : int {
  BalanceControlTouch = 0,
  BalanceControlTilt = 1,
};

// One finger being followed. The engine may hand over a fresh touch object for the same finger
// (a lifted finger arrives as a copy), so the finger is known by its id, not by its address.
struct CachedTouch {
  engine::Vec2 beginPoint;
  engine::Vec2 currentPoint;
  engine::Vec2 endPoint;
  int touchId = 0;
  bool inUse = false;  // a free slot
  int phase = 0;       // 0 began, 1 moved, 2 ended
};

// What the truck is told in one race frame.
struct KestroInputState {
  bool gas = false;
  bool brake = false;
  // The pads never ask for it; the race flow sets it at the finish.
  bool brakeNoReverse = false;
  // Pads: +s rotate left, -s rotate right (right wins), 0 neither; tilt: accelerometer x times s;
  // s = sensitivity x 0.7 + 0.3. Always finite; the truck clamps it to -1 ... 1.
  float tilt = 0.0f;
};

// The input layer: four touch pads laid out for the screen and the balance control, the
// accelerometer while balancing by tilt, and the HUD feedback and menus above them.
//
// Reading input: the race update calls getInputState() once per frame, after the frame's events.
//
// Driving it without a screen (input scripts, the autopilot): everything goes through the engine's
// events, so the same code path runs as on a phone.
//   - Pads: engine::TouchPadMapping::getTouchPadCentre(pad) gives the centre of a pad in window
//     points while that pad is in use; press it with HeadlessDriver::touchBegan(id, centre) and
//     let go with touchEnded(id, centre). One finger id per pad keeps presses independent.
//   - Tilt (balance type 1, in a race): HeadlessDriver::accelerate(x, y, z). The tilt read is
//     -x x s, so x = -1 g leans the truck as the rotate-left pad does.
// The layer registers itself as the engine's TouchPadProvider while it exists, so the desktop's
// keys and gamepads press the same pads, and the pause key pauses a race in progress.
struct RunFrame;

class KestroUserInput final : public engine::Layer, public engine::TouchPadProvider {
public:
  static constexpr int kTouchCacheSize = 10;

  static KestroUserInput* create();
  ~KestroUserInput() override;

  GameManagerDelegate* delegate = nullptr;
  // After the delegate is set.
  void setup();

  // Pads.
  void setTouchPadsEnabled(bool enable);
  bool getTouchPadsEnabled() const { return touchPadsEnabled; }
  void setTouchControlsEnabled(bool enable);
  bool getTouchControlsEnabled() const { return touchControlsEnabled; }
  void clearTouchPadCachedTouches();
  void userTouchesChanged();
  void updateTouchControlsSizeAndPlacement();
  bool getHasScreenBeenTouchedAfterEnablingTouch() const { return hasScreenBeenTouchedAfterEnablingTouch; }
  bool getIsGasPadTouched() const { return isGasPadTouched; }
  bool getIsBrakePadTouched() const { return isBrakePadTouched; }
  bool getIsRotateLeftPadTouched() const { return isRotateLeftPadTouched; }
  bool getIsRotateRightPadTouched() const { return isRotateRightPadTouched; }
  const engine::Rect& getGasPadRect() const { return gasPadRect; }
  const engine::Rect& getBrakePadRect() const { return brakePadRect; }
  const engine::Rect& getRotateLeftPadRect() const { return rotateLeftPadRect; }
  const engine::Rect& getRotateRightPadRect() const { return rotateRightPadRect; }
  KestroInputState getInputState() const;

  // Touch events.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  void cacheBeginPointForTouch(engine::Touch* touch);
  void updateTouchThatMovedForTouch(engine::Touch* touch);
  void updateTouchThatEndedForTouch(engine::Touch* touch);

  // Balance.
  void updateBalanceControlType();
  int getBalanceControlType() const { return balanceControlType; }
  float getBalanceSensitivity() const { return balanceSensitivity; }
  // Values outside 0 ... 1 are brought into it, a value that is not a number gives 0.5 (logged).
  void setBalanceSensitivity(float sensitivity);
  // The first start creates the accelerometer layer, which then runs for the life of this layer.
  void setAccelerometerRunning(bool run);
  AccelerometerValues* getAccelValues() const { return accelValues.get(); }
  // A recorded run's frame in place of the touches, the sensor and the stick: the four pads, the
  // lean (the tilt reading when balancing by tilt, the stick's otherwise) and the balance settings
  // exactly as the race read them.
  void applyRecordedInput(const RunFrame& frame);

  // Accessors.
  HUDFeedback* getHudFeedback() const { return hudFeedback.get(); }
  KestroMenu* getKestroMenu() const { return menu.get(); }
  engine::Sprite* getTitleSprite() const { return titleSprite.get(); }
  bool getIsOptionsNodeActive() const { return optionsNode != nullptr; }
  OptionsNode* getOptionsNode() const { return optionsNode.get(); }
  engine::Label* getTipLabel() const { return tipLabel.get(); }
  engine::Sprite* getTipPanel() const { return tipPanel.get(); }

  // Overlays.
  void showPauseMenu(bool show);
  bool getIsPauseMenuShown() const { return menu && menu->getIsPauseMenuShown(); }
  engine::Node* showOptionsNode(bool show);
  // The cash-bonus level's tip names its prize.
  void showFindTheStarLevelTip(bool show, long long prize = 0);
  void showGameTitleSprite();
  void showSelectLocationTitleSprite();
  void showSelectLevelTitleSprite();
  void showSelectVehicleTitleSprite();
  void removeTheTitleSprite();

  // engine::TouchPadProvider: pads are offered only while they take touches.
  std::optional<engine::Rect> getTouchPadRect(engine::TouchPad pad) const override;
  bool isTiltBalancing() const override { return balanceControlType == BalanceControlTilt; }
  void onPauseRequested() override;
  void onControllersChanged() override;
  // Back one screen: the options panel closes, a race toggles its pause (a question asked from the
  // pause column is answered no), other screens press their back button.
  void onBackRequested() override;
  // Arrows, Enter and a gamepad's d-pad, A and B on the options panel or the menu screen on top.
  bool onMenuInput(engine::MenuInput input) override;
  MenuFocus* getMenuFocus() const { return focus.get(); }
  // The player's keys, read from the preferences at setup and set by the options' key page.
  const engine::KeyBindings& getKeyBindings() const override { return keyBindings; }
  void setKeyBindings(const engine::KeyBindings& bindings) { keyBindings = bindings; }
  // The next key goes to `taker` once (the key page binding a key); empty: none waits.
  void takeNextKey(std::function<void(std::string_view)> taker) { keyTaker = std::move(taker); }
  bool onKeyTaken(std::string_view code) override;
  // Kept in steps of 1/4096, as the tilt reading is, so a recorded run stores small whole changes.
  void setStickLean(float x) override {
    stickLean =
        std::isfinite(x) ? static_cast<float>(std::nearbyint(std::clamp(x, -1.0f, 1.0f) * 4096.0) / 4096.0) : 0.0f;
  }
  float getStickLean() const { return stickLean; }

private:
  KestroUserInput() = default;
  bool isInRaceMode() const;
  void showTitleSprite(const char* frameName, bool onSkyLayer);
  CachedTouch* slotForTouch(const engine::Touch* touch);
  MenuFocus::Scope focusScope() const;

  InputLayerHudContext hudContext{*this};
  InputLayerMenuContext menuContext{*this};
  engine::RefPtr<HUDFeedback> hudFeedback;
  engine::RefPtr<KestroMenu> menu;
  engine::RefPtr<MenuFocus> focus;
  engine::KeyBindings keyBindings = engine::KeyBindings::defaults();
  std::function<void(std::string_view)> keyTaker;
  engine::RefPtr<AccelerometerValues> accelValues;
  std::array<CachedTouch, kTouchCacheSize> touchCache{};
  engine::Rect gasPadRect, brakePadRect, rotateLeftPadRect, rotateRightPadRect;
  bool isGasPadTouched = false, isBrakePadTouched = false, isRotateLeftPadTouched = false,
       isRotateRightPadTouched = false;
  int balanceControlType = BalanceControlTouch;
  float balanceSensitivity = 0.5f;
  bool touchPadsEnabled = false;
  bool hasScreenBeenTouchedAfterEnablingTouch = false;
  bool touchControlsEnabled = false;
  bool padSpritesShown = false, padSpritesHidden = false;
  // A gamepad stick's proportional lean while balancing by the pads (-1 left ... 1 right).
  float stickLean = 0.0f;
  // The pause column is up: pads made meanwhile (a balance change in the options) stay hidden.
  bool pauseHidesPads = false;
  engine::RefPtr<engine::Sprite> titleSprite;
  engine::RefPtr<engine::Label> tipLabel;
  engine::RefPtr<engine::Sprite> tipPanel;
  engine::RefPtr<engine::Sprite> tipTreasureIcon;
  engine::RefPtr<OptionsNode> optionsNode;
  engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
