/*
 * Turns touches, tilt, stick lean or recorded run frames into one driving state, and owns the
 * menus, HUD feedback and title sprites laid over the game. Touch events update a cache of finger
 * slots, userTouchesChanged tests those slots against the pad rectangles to set four pad flags,
 * and getInputState combines the flags with the balance settings. A recorded frame writes the same
 * flags and settings, so replay and live play share that last step. Pause, back and options
 * requests are routed according to which overlay is open and whether the game is in a race mode.
 * setup must run first, because it creates the children and lays out the pads before touches are
 * accepted.
 */
#include "game/KestroUserInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/NumberString.h"
#include "data/TextUtility.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/scene/ScreenFit.h"
#include "game/KestroGameManager.h"
#include "ghost/RunFile.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "menus/MenuRacingPause.h"
#include "menus/OptionsNode.h"
#include "menus/SoundMenuItem.h"

namespace {

constexpr float kDefaultBalanceSensitivity = 0.5f;

bool isHighResolution() { return engine::Director::getInstance().getContentScaleFactor() > 1.1f; }

// Detaches the node from its parent before dropping our reference, so it also leaves the screen
// when the parent still holds it. A null reference is accepted, which lets callers use this
// without checking.
template <class T>
void removeNode(engine::RefPtr<T>& node) {
  if (node) node->removeFromParent();
  node = nullptr;
}

}  // namespace

KestroUserInput* KestroUserInput::create() {
  auto* input = new KestroUserInput();
  return engine::autoreleaseIfInitialised(input, input->init());
}

KestroUserInput::~KestroUserInput() {
  // The menus are children and outlive this layer's members, among them their context.
  if (menu) menu->setContext(&MenuContext::neutral());
  // Another instance may have registered itself since, so the provider is cleared only if it is
  // still this one.
  if (engine::TouchPadMapping::getProvider() == this) engine::TouchPadMapping::setProvider(nullptr);
  // The listener's callbacks capture this, so they have to be unregistered before the object goes.
  setTouchControlsEnabled(false);
  // The title may hang on the skybox layer rather than under this node, so it would not be removed
  // along with our own children.
  removeTheTitleSprite();
}

void KestroUserInput::setup() {
  // Starts as false so that the setTouchControlsEnabled(true) call below sees a change; with equal
  // values it returns without registering a listener.
  touchControlsEnabled = false;
  setBalanceSensitivity(delegate ? delegate->getPlayerPreferenceNumberForKey("balanceSensitivity").floatValue()
                                 : kDefaultBalanceSensitivity);
  padSpritesShown = false;

  hudFeedback = HUDFeedback::create(hudContext);
  addChild(hudFeedback, 1010);
  touchPadsEnabled = true;
  menu = KestroMenu::create();
  menu->setDelegate(delegate);
  menu->setContext(&menuContext);
  menu->setup();
  addChild(menu, 1050);
  // The scope is passed as a callback, not a value, because it changes whenever the options panel
  // opens or closes.
  focus = MenuFocus::create([this] { return focusScope(); });
  addChild(focus);

  clearTouchPadCachedTouches();
  // Lays out the pad rectangles, so it comes before touch is enabled and before this object is
  // offered as the pad provider.
  updateBalanceControlType();
  setTouchControlsEnabled(true);
  setAnchorPoint({0, 0});
  // The bindings come from the concrete manager's player stats. With no delegate, or one of
  // another type, the cast gives null and keyBindings is left as it was.
  if (auto* manager = dynamic_cast<KestroGameManager*>(delegate))
    keyBindings = manager->getKestroPlayerStats()->getKeyBindings();
  engine::TouchPadMapping::setProvider(this);
}

bool KestroUserInput::isInRaceMode() const {
  if (!delegate) return false;
  return isRaceMode(delegate->getGameMode());
}

// Pads ------------------------------------------------------------------------------------------

void KestroUserInput::clearTouchPadCachedTouches() {
  for (CachedTouch& slot : touchCache) slot = CachedTouch{};
}

// Emptying the cache and recomputing at once releases any pad still held; otherwise its flag would
// stay set until the next touch event. A finger that stays down across the switch has no slot, so
// it counts again only after a new touch begins.
void KestroUserInput::setTouchPadsEnabled(bool enable) {
  clearTouchPadCachedTouches();
  userTouchesChanged();
  touchPadsEnabled = enable;
  hasScreenBeenTouchedAfterEnablingTouch = false;
}

void KestroUserInput::setTouchControlsEnabled(bool enable) {
  // Returning on an unchanged value keeps a second listener from being registered for the same
  // touches.
  if (enable == touchControlsEnabled) return;
  touchControlsEnabled = enable;
  engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
  if (!enable) {
    dispatcher.removeEventListenersForTarget(this);
    touchListener = nullptr;
    setTouchPadsEnabled(false);
    return;
  }
  setTouchPadsEnabled(true);
  touchListener = engine::EventListenerTouchOneByOne::create();
  touchListener->setSwallowTouches(false);
  touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
  touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
  dispatcher.addEventListenerWithSceneGraphPriority(touchListener.get(), this);
}

// Picks one of three layouts. Tilt needs only gas and brake, in the bottom corners. Otherwise four
// pads stand in a row along the bottom if each, at 15% of the width, reaches 90 layout units: a
// width of 960 at scale 1 gives 144, so brake starts at 672 and gas at 816. On narrower windows,
// such as 480 at scale 1, which gives 72, the pads become squares of 40% of the width, 192,
// stacked in two columns at the sides.
void KestroUserInput::updateTouchControlsSizeAndPlacement() {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const double W = win.width, H = win.height;
  // The rotate rectangles are not touched in this branch and keep their earlier values, so readers
  // must check for tilt before using them.
  if (balanceControlType == BalanceControlTilt) {
    const auto w = static_cast<float>(W * 0.25), h = static_cast<float>(H * 0.3);
    gasPadRect = {static_cast<float>(W) - w, 0, w, h};
    brakePadRect = {0, 0, w, h};
  } else {
    const auto s = static_cast<float>(W * 0.15);
    if (s >= engine::Director::getInstance().getLayoutScaleFactor() * 90.0f) {
      const auto h = static_cast<float>(H * 0.3);
      gasPadRect = {static_cast<float>(W) - s, 0, s, h};
      brakePadRect = {static_cast<float>(W) - 2 * s, 0, s, h};
      rotateLeftPadRect = {0, 0, s, h};
      rotateRightPadRect = {s, 0, s, h};
    } else {
      const auto q = static_cast<float>(W * 0.4);
      gasPadRect = {static_cast<float>(W) - q, 0, q, q};
      brakePadRect = {static_cast<float>(W) - q, static_cast<float>(H) - q, q, q};
      rotateLeftPadRect = {0, 0, q, q};
      rotateRightPadRect = {0, q, q, q};
    }
  }
  if (isInRaceMode() && hudFeedback)
    hudFeedback->updateTouchBalanceControls(gasPadRect, brakePadRect, rotateLeftPadRect, rotateRightPadRect);
}

// Recomputes all four flags from the cache instead of adjusting them per event, so two fingers on
// one pad keep it pressed until both leave. Each finger counts for one pad at most, and where
// rectangles overlap the earlier test wins, gas first.
void KestroUserInput::userTouchesChanged() {
  bool gas = false, brake = false, left = false, right = false;
  const bool touchBalancing = balanceControlType != BalanceControlTilt;
  for (const CachedTouch& slot : touchCache) {
    if (!slot.inUse) continue;
    const engine::Vec2 p = slot.currentPoint;
    if (gasPadRect.containsPoint(p))
      gas = true;
    else if (brakePadRect.containsPoint(p))
      brake = true;
    else if (touchBalancing && rotateLeftPadRect.containsPoint(p))
      left = true;
    else if (touchBalancing && rotateRightPadRect.containsPoint(p))
      right = true;
  }
  // In tilt mode the pad sprites hide while gas or brake is held and return on release. The two
  // flags limit the HUD calls to changes, since this runs on every touch move.
  if (!touchBalancing && hudFeedback) {
    if ((gas || brake) && !padSpritesHidden) {
      hudFeedback->showPadSprites(false);
      padSpritesHidden = true;
      padSpritesShown = false;
    } else if (!gas && !brake && !padSpritesShown) {
      padSpritesHidden = false;
      padSpritesShown = true;
      hudFeedback->showPadSprites(true);
    }
  }
  isGasPadTouched = gas;
  isBrakePadTouched = brake;
  isRotateLeftPadTouched = left;
  isRotateRightPadTouched = right;
}

KestroInputState KestroUserInput::getInputState() const {
  KestroInputState state;
  state.gas = isGasPadTouched;
  state.brake = isBrakePadTouched;
  // Maps sensitivity 0 to 1 onto a factor of 0.3 to 1.0, so the lowest setting still steers; 0.5
  // gives 0.65.
  const float s = balanceSensitivity * 0.7f + 0.3f;
  // Positive tilt is left and negative is right. Right wins if both rotate pads are held, and the
  // stick counts only when neither is; its lean is negated so that a lean of 1 equals the right
  // pad. Tilt reads as 0 until the accelerometer exists.
  if (balanceControlType == BalanceControlTilt)
    state.tilt = accelValues ? accelValues->getAccelX() * s : 0.0f;
  else if (isRotateRightPadTouched)
    state.tilt = -s;
  else if (isRotateLeftPadTouched)
    state.tilt = s;
  else
    state.tilt = -stickLean * s;
  return state;
}

// Touch events ----------------------------------------------------------------------------------

CachedTouch* KestroUserInput::slotForTouch(const engine::Touch* touch) {
  // Ended slots keep their old id, so inUse must be checked as well, or a later touch with the
  // same id could match a finished one.
  for (CachedTouch& slot : touchCache)
    if (slot.inUse && slot.touchId == touch->getID()) return &slot;
  return nullptr;
}

bool KestroUserInput::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!hasScreenBeenTouchedAfterEnablingTouch) {
    hasScreenBeenTouchedAfterEnablingTouch = true;
    if (hudFeedback) hudFeedback->hideTiltToBalanceSprite(0.5f);
  }
  if (touchPadsEnabled) cacheBeginPointForTouch(touch);
  userTouchesChanged();
  // Accepting the touch even when it hits no pad means its moves are still delivered, so a finger
  // can slide onto a pad later.
  return true;
}

void KestroUserInput::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (touchPadsEnabled) updateTouchThatMovedForTouch(touch);
  userTouchesChanged();
}

void KestroUserInput::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (touchPadsEnabled) updateTouchThatEndedForTouch(touch);
  userTouchesChanged();
}

// A cancelled touch must free its slot just as a lifted one does, or its pad would stay pressed.
void KestroUserInput::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void KestroUserInput::cacheBeginPointForTouch(engine::Touch* touch) {
  // A finger that goes down again without having been lifted keeps its slot rather than leaving
  // a stale one that would hold its pad down.
  CachedTouch* slot = slotForTouch(touch);
  if (!slot) {
    auto free = std::find_if(touchCache.begin(), touchCache.end(), [](const CachedTouch& c) { return !c.inUse; });
    if (free == touchCache.end()) return;  // ten fingers already
    slot = &*free;
  }
  slot->inUse = true;
  slot->touchId = touch->getID();
  // currentPoint is set right away so that the press counts on the caller's userTouchesChanged,
  // without waiting for a move.
  slot->beginPoint = slot->currentPoint = touch->getLocation();
  slot->endPoint = {0, 0};
  slot->phase = 0;
}

void KestroUserInput::updateTouchThatMovedForTouch(engine::Touch* touch) {
  if (CachedTouch* slot = slotForTouch(touch)) {
    slot->currentPoint = touch->getLocation();
    slot->phase = 1;
  }
}

void KestroUserInput::updateTouchThatEndedForTouch(engine::Touch* touch) {
  if (CachedTouch* slot = slotForTouch(touch)) {
    slot->endPoint = touch->getLocation();
    slot->phase = 2;
    // Frees the slot for reuse; the pad itself is released when the caller then runs
    // userTouchesChanged.
    slot->inUse = false;
  }
}

// Balance ---------------------------------------------------------------------------------------

void KestroUserInput::setBalanceSensitivity(float sensitivity) {
  // Tested before the range, because NaN fails both comparisons below and would get through.
  // Infinity also takes the default of 0.5, while a finite 1.4 is clamped to 1.
  if (!std::isfinite(sensitivity)) {
    engine::logWarning("KestroUserInput: balance sensitivity is not a number; using %.1f", kDefaultBalanceSensitivity);
    sensitivity = kDefaultBalanceSensitivity;
  } else if (sensitivity < 0.0f || sensitivity > 1.0f) {
    engine::logWarning("KestroUserInput: balance sensitivity %g is outside 0 to 1; clamped", sensitivity);
    sensitivity = std::clamp(sensitivity, 0.0f, 1.0f);
  }
  balanceSensitivity = sensitivity;
}

void KestroUserInput::updateBalanceControlType() {
  balanceControlType = delegate ? delegate->getPlayerPreferenceNumberForKey("balanceControlType").intValue()
                                : static_cast<int>(BalanceControlTouch);
  // Only tilt starts the accelerometer; once started it keeps running (see setAccelerometerRunning).
  if (balanceControlType == BalanceControlTilt && isInRaceMode()) setAccelerometerRunning(true);
  // The rectangles must match the new control type before the HUD controls are created from them.
  updateTouchControlsSizeAndPlacement();
  if (isInRaceMode() && hudFeedback) {
    hudFeedback->createTouchControls(gasPadRect, brakePadRect, rotateLeftPadRect, rotateRightPadRect);
    // The controls have just been created again, so a change made while paused has to hide them
    // once more.
    if (pauseHidesPads) hudFeedback->hideTouchControls(true);
  }
}

// Works in one direction only: false is ignored, and so is a repeated true, so at most one reader
// is created and added as a child.
void KestroUserInput::setAccelerometerRunning(bool run) {
  if (!run || accelValues) return;
  accelValues = AccelerometerValues::create();
  addChild(accelValues);
  accelValues->setAccelerometerRunning(true);
  accelValues->setCurrentDeviceOrientation(0);
}

// Overwrites the live fields, after which getInputState computes the state by its usual formula.
// frame.tilt holds an accelerometer reading in tilt mode and a stick lean otherwise. The next
// touch event recomputes the pad flags from the cache.
void KestroUserInput::applyRecordedInput(const RunFrame& frame) {
  isGasPadTouched = frame.gas;
  isBrakePadTouched = frame.brake;
  isRotateLeftPadTouched = frame.left;
  isRotateRightPadTouched = frame.right;
  balanceControlType = frame.balanceType;
  balanceSensitivity = frame.balanceSensitivity;
  if (balanceControlType == BalanceControlTilt) {
    if (isInRaceMode()) setAccelerometerRunning(true);
    if (accelValues) accelValues->setRecordedReading(frame.tilt);
  } else {
    stickLean = frame.tilt;
  }
}

// Overlays --------------------------------------------------------------------------------------

void KestroUserInput::showPauseMenu(bool show) {
  if (menu) menu->showPauseMenu(show);
  // Remembered so that updateBalanceControlType can keep the pads hidden if it rebuilds them
  // during a pause.
  pauseHidesPads = show;
  if (hudFeedback) hudFeedback->hideTouchControls(show);
}

// Returns the panel that is open after the call, or null. Asking to show it twice returns the
// existing panel.
engine::Node* KestroUserInput::showOptionsNode(bool show) {
  if (show && !optionsNode) {
    optionsNode = OptionsNode::create(menuContext);
    engine::Node* hudLayer = getParent() ? getParent() : this;
    if (optionsNode) hudLayer->addChild(optionsNode, 2000);
  } else if (!show && optionsNode) {
    // Cleared first: the panel's leaving runs callbacks that may ask whether it is still open.
    engine::RefPtr<OptionsNode> closing = std::move(optionsNode);
    optionsNode = nullptr;
    closing->removeFromParent();
  }
  return optionsNode.get();
}

void KestroUserInput::showFindTheStarLevelTip(bool show, long long prize) {
  if (!show) {
    removeNode(tipLabel);
    removeNode(tipPanel);
    removeNode(tipTreasureIcon);
    return;
  }
  // A tip already on screen stays as it is, even if the prize differs; hide it first to change the
  // amount.
  if (tipLabel || tipPanel) return;
  const bool lastTreasureLevel = delegate && delegate->getTerrainNumber() == 2 && delegate->getLevelNumber() == 7;
  const std::string amount = TextUtility::getCashFormattedStringForNumberString(NumberString(prize), true);
  const std::string text = lastTreasureLevel ? TextUtility::stringWithFormat("Find the %s.", amount.c_str())
                                             : TextUtility::stringWithFormat("Find the %s.\nSee map:", amount.c_str());

  tipLabel = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  tipPanel = engine::Sprite::create(isHighResolution() ? "blankPanel-hd.png" : "blankPanel.png");
  if (!lastTreasureLevel) tipTreasureIcon = engine::Sprite::createWithSpriteFrameName("treasureForHud.png");

  // Sizes are given for a window 960 wide, so a width of 480 halves them.
  const float k = engine::Director::getInstance().getWinSize().width / 960.0f;
  // Between the race stats panel and the map there is not room for the text, and on a small
  // screen the upper pads stand under the stats: the tip hangs under the map it points to, the
  // text centred on it. p is the text's right-hand reference, as the label's anchor has it.
  const float labelWidth = tipLabel ? tipLabel->getContentSize().width * k * 0.45f : 0.0f;
  engine::Vec2 mapBottomCentre{engine::Director::getInstance().getWinSize().width * 0.5f, 0};
  if (hudFeedback && hudFeedback->getGpsMap()) {
    const KestroGPSMap* map = hudFeedback->getGpsMap();
    mapBottomCentre =
        map->getBottomLeftCornerPosition() + engine::Vec2{map->getContentSize().width * map->getScaleX() * 0.5f, 0};
  }
  // Together with the label's horizontal anchor of 1.05 this centres the text. With a scaled width
  // of 90, p lies 49.5 right of the centre and the left edge 94.5 left of p, so the text runs from
  // -45 to +45.
  const engine::Vec2 p{mapBottomCentre.x + labelWidth * 0.55f, mapBottomCentre.y - 8 * k};
  if (tipPanel) {
    tipPanel->setPosition({mapBottomCentre.x, p.y});
    tipPanel->setAnchorPoint({0.5f, 1});
    tipPanel->setScale(k * 1.33f, k * 0.62f);
    tipPanel->setOpacity(155);
    // The orders 1000, 1005 and 1010 stack the panel at the back, then the icon, then the text.
    addChild(tipPanel, 1000);
  }
  if (tipLabel) {
    tipLabel->setColor({255, 255, 255});
    tipLabel->setPosition(p);
    tipLabel->setAnchorPoint({1.05f, 1.1f});
    tipLabel->setScale(k * 0.45f, k * 0.6f);
    addChild(tipLabel, 1010);
  }
  if (tipTreasureIcon) {
    tipTreasureIcon->setPosition(p + engine::Vec2{-55 * k, -50 * k});
    tipTreasureIcon->setScale(k * 0.25f);
    addChild(tipTreasureIcon, 1005);
  }
}

// Only one title exists at a time, so the old one goes first, even if the new frame cannot be
// created.
void KestroUserInput::showTitleSprite(const char* frameName, bool onSkyLayer) {
  removeTheTitleSprite();
  titleSprite = engine::Sprite::createWithSpriteFrameName(frameName);
  if (!titleSprite) return;
  engine::ScreenFit::positionTitleSprite(titleSprite.get());
  if (!onSkyLayer)
    addChild(titleSprite, 10000);
  else if (delegate)
    delegate->addChildToSkyboxLayer(titleSprite.get(), 1);
}

void KestroUserInput::showGameTitleSprite() { showTitleSprite("gameTitle.png", true); }
void KestroUserInput::showSelectLocationTitleSprite() { showTitleSprite("selectLocation.png", true); }
void KestroUserInput::showSelectVehicleTitleSprite() { showTitleSprite("selectVehicle.png", true); }
void KestroUserInput::showSelectLevelTitleSprite() { showTitleSprite("selectLevel.png", false); }
void KestroUserInput::removeTheTitleSprite() { removeNode(titleSprite); }

// Desktop pads ----------------------------------------------------------------------------------

std::optional<engine::Rect> KestroUserInput::getTouchPadRect(engine::TouchPad pad) const {
  // With touch or the pads switched off no rectangle is given, matching the touch handlers, which
  // then cache nothing.
  if (!touchControlsEnabled || !touchPadsEnabled) return std::nullopt;
  const bool tilt = balanceControlType == BalanceControlTilt;
  switch (pad) {
    case engine::TouchPad::Gas:
      return gasPadRect;
    case engine::TouchPad::Brake:
      return brakePadRect;
    case engine::TouchPad::RotateLeft:
      // In tilt mode this rectangle may be left over from an earlier layout, so it is withheld.
      return tilt ? std::nullopt : std::optional<engine::Rect>(rotateLeftPadRect);
    case engine::TouchPad::RotateRight:
      return tilt ? std::nullopt : std::optional<engine::Rect>(rotateRightPadRect);
  }
  return std::nullopt;
}

// Acts as a toggle through the delegate: resuming also closes the options panel, while pausing is
// refused once the race is complete, the vehicle has crashed or either end panel is up.
void KestroUserInput::onPauseRequested() {
  if (!delegate || !isInRaceMode()) return;
  // A second press resumes, as the column's play button does.
  if (menu && menu->getIsPauseMenuShown()) {
    delegate->setGamePaused(false);
    delegate->showOptionsNode(false);
    return;
  }
  // Only a race in progress has a pause menu to come back from; the crash and results panels stay.
  if (delegate->getIsRaceComplete() || delegate->getIsVehicleCrashed()) return;
  if (menu && (menu->getIsFinishLineStatsShown() || menu->getIsCrashPanelShown())) return;
  delegate->setGamePaused(true);
}

void KestroUserInput::onControllersChanged() {
  // Pauses only: a pad plugged in while paused must not resume the race.
  if (menu && menu->getIsPauseMenuShown()) return;
  onPauseRequested();
}

// An open options panel takes the focus ahead of the menu. With neither, the root is null and
// onMenuInput reports the input as unhandled.
MenuFocus::Scope KestroUserInput::focusScope() const {
  if (optionsNode) return {optionsNode.get(), ""};
  return menu ? menu->getFocusScope() : MenuFocus::Scope{};
}

bool KestroUserInput::onMenuInput(engine::MenuInput input) {
  if (!focus || !focusScope().root) return false;
  if (input == engine::MenuInput::Back) {
    onBackRequested();
    return true;
  }
  return focus->handle(input);
}

bool KestroUserInput::onKeyTaken(std::string_view code) {
  if (!keyTaker) return false;
  // The taker serves a single key. It is moved out and the member cleared before the call, so a
  // taker that installs a successor does not have it wiped afterwards.
  auto taker = std::move(keyTaker);
  keyTaker = {};
  taker(code);
  return true;
}

// Undoes one layer per press, innermost first: the keys page, the options panel, the pause menu's
// leave question, then the pause itself. Outside a race mode the menu goes back instead.
void KestroUserInput::onBackRequested() {
  if (optionsNode && optionsNode->showKeysPage(false)) return;
  if (optionsNode) {
    // As its own exit button does: the choices are kept and whoever opened it is told.
    if (SoundMenuItem* exit = SoundMenuItem::getSoundMenuItemByName("exit", optionsNode->getButtons())) {
      // Activating the button can close the panel that owns it, so this reference keeps the button
      // alive until activate returns.
      engine::RefPtr<SoundMenuItem> keep(exit);
      exit->activate();
    }
    return;
  }
  if (isInRaceMode()) {
    MenuRacingPause* pause = menu ? menu->getRacingPauseMenu() : nullptr;
    if (pause && pause->cancelLeaveQuestion()) return;
    onPauseRequested();
    return;
  }
  if (menu) menu->goBack();
}
