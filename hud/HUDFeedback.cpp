/*
 * Builds and animates the overlay that lies over the race and the menus, and owns the smaller
 * displays it hands its context to. create() stores the context before init() runs, because the
 * pieces built there read it at once; the touch pads and the garage panel are built later, on
 * request. The looks and moves that recur are made once, kept as actions, and run again on their
 * sprites. A sprite whose picture could not be made stays null, and the methods that use it check
 * for that first. Pads and cheerleader hang under nodes outside this one, so they are taken out
 * explicitly.
 */
#include "hud/HUDFeedback.h"

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "engine/scene/SpriteFrameCache.h"
#include "hud/HUDContext.h"
#include "interfaces/GameMode.h"

using engine::Action;
using engine::FiniteTimeAction;
using engine::MoveTo;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr int kPadZOrder = 1010;
// Below the results panel (-2000) and everything else the HUD layer holds.
constexpr int kCheerleaderZ = -3000;
constexpr float kMoveSeconds = 0.3f;

engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }

// A pad's look: the fade and the sideways lean together.
Action* padLook(std::uint8_t opacity, float skewX) {
  // Both parts aim at absolute values, so a look that interrupts another halfway still ends
  // exactly right. The lean is done after 0.2 s, the fade after 0.3 s.
  return engine::Spawn::create(engine::FadeTo::create(0.3f, opacity), engine::SkewTo::create(0.2f, skewX, 0.0f));
}

// dx and dy are measured from the home position, not from the step before; seconds is how long the
// move to that point takes.
struct DanceStep {
  float dx, dy, seconds;
};

// Seven quick steps and two slow ones: 7 * 0.2 + 2 * 0.8 = 3 seconds. The garage loop picks steps
// out of this table by index, so adding or reordering entries changes that loop too.
constexpr DanceStep kDanceA[] = {{-10, -20, 0.2f}, {-20, -10, 0.2f}, {-30, -20, 0.2f},
                                 {-40, -10, 0.8f}, {-30, -20, 0.2f}, {-20, -10, 0.2f},
                                 {-30, -20, 0.2f}, {-20, -10, 0.2f}, {-20, -20, 0.8f}};
constexpr DanceStep kDanceB[] = {{-30, -20, 0.2f}, {-20, -10, 0.2f}, {-10, -20, 0.2f},
                                 {-10, -10, 0.8f}, {-20, -20, 0.2f}, {-30, -10, 0.2f},
                                 {-20, -20, 0.2f}, {-30, -10, 0.2f}, {-20, -20, 0.8f}};

// Appends to the list, so a caller can put an entrance before the dance and an exit after it. With
// home (700, 160) the step {-10, -20} moves to (690, 140).
void appendDance(std::vector<FiniteTimeAction*>& steps, const DanceStep* first, const DanceStep* last, Vec2 home) {
  for (const DanceStep* step = first; step != last; ++step)
    steps.push_back(MoveTo::create(step->seconds, home + Vec2{step->dx, step->dy}));
}

// Takes the owning pointer by reference so that the member itself becomes null; the other methods
// then see that the sprite is gone. An empty pointer is fine, so this can be called for sprites
// that were never built.
void removeSprite(engine::RefPtr<Sprite>& sprite) {
  if (!sprite) return;
  sprite->stopAllActions();
  sprite->removeFromParentAndCleanup(true);
  sprite = nullptr;
}

}  // namespace

HUDFeedback* HUDFeedback::create(HUDContext& context) {
  auto* hud = new HUDFeedback();
  // Has to come before init(), which reads the context while building the cheerleader and the map.
  hud->context = &context;
  return engine::autoreleaseIfInitialised(hud, hud->init());
}

HUDFeedback::~HUDFeedback() {
  // The map and the cheerleader are placed in layers that outlive this node, so letting go of the
  // references alone would leave them on screen.
  if (gpsMap) gpsMap->removeFromParentAndCleanup(true);
  if (cheerleaderSprite) cheerleaderSprite->removeFromParentAndCleanup(true);
}

bool HUDFeedback::init() {
  if (!Node::init()) return false;
  buildCheerleader();
  // The map places itself in the HUD layer, under the input layer.
  gpsMap = KestroGPSMap::createWithSpriteFrameName("gpsMap.png", *context);
  vehicleRaceStatsDisplay = VehicleRaceStatsDisplay::createWithSpriteFrameName("raceStats.png", *context);
  raceTimer = KestroRaceTimer::create();
  addChild(raceTimer);
  // The timer's atlas is a node of its own and is added here beside the timer, which also makes
  // its position relative to this node.
  if (engine::LabelAtlas* atlas = raceTimer->getRaceTimerAtlas()) addChild(atlas, -1);
  buildBankDisplay();
  // Must follow buildBankDisplay(), since the fade returns to the opacity the bank picture has
  // now. Each dip to 120 and back takes 1 second and runs twice, so a flicker lasts 2 seconds.
  bankFlickerAction = engine::Repeat::create(
      engine::Sequence::create(engine::FadeTo::create(0.5f, 120),
                               engine::FadeTo::create(0.5f, bankSprite ? bankSprite->getOpacity() : 255)),
      2);
  return true;
}

// Looked up afresh on each call and null when there are no sheets or no such key; callers have to
// handle that.
engine::Node* HUDFeedback::hudBatchNode() const {
  engine::Dictionary* sheets = context->getBatchSpriteSheets();
  return sheets ? sheets->objectForKeyAs<engine::Node>("hudBatchNode") : nullptr;
}

void HUDFeedback::setRaceTimerPositionAnchorScale(Vec2 position, Vec2 anchor, float scale) {
  engine::LabelAtlas* atlas = raceTimer->getRaceTimerAtlas();
  if (!atlas) return;
  atlas->setPosition(position);
  atlas->setAnchorPoint(anchor);
  atlas->setScale(scale);
}

// Bank display.

void HUDFeedback::buildBankDisplay() {
  const engine::Size win = winSize();
  bankSprite = Sprite::createWithSpriteFrameName("bank.png");
  if (bankSprite) {
    bankSprite->setAnchorPoint({0.0f, 0.0f});
    bankSprite->setScale(1.0f);
    addChild(bankSprite, 100);
    bankLabel = engine::ScreenFit::createBMFLabel("$0", "whiteFont");
    if (bankLabel) {
      bankLabel->setScale(0.3f);
      bankLabel->setAnchorPoint({0.5f, 1.0f});
      // Hung from the middle of the picture's dark field, right of the coin (not of the picture).
      const engine::Size size = bankSprite->getContentSize();
      // The position uses the unscaled picture size, because the label is a child and is scaled
      // along with the picture below. A 200 by 80 picture puts the label's top centre at (125,
      // 40).
      bankLabel->setPosition(size.width * kBankFieldCentre, size.height * 0.5f);
      bankSprite->addChild(bankLabel);
    }
  }
  // Resting places for a sprite anchored at its bottom left corner. The two bottom ones share y =
  // -4, so showing the bank is a purely sideways slide; the top one lies 400 above the window's
  // upper edge.
  topHidden = {0.0f, win.height + 400.0f};
  bottomHidden = {-400.0f, -4.0f};
  bottomShown = {-4.0f, -4.0f};
  if (!bankSprite) return;
  engine::ScreenFit::scaleSpriteToPercentageOfScreenHeight(bankSprite.get(), 0.1f);
  bankSprite->setPosition(bottomHidden);
}

void HUDFeedback::showBankOnBottom() {
  if (!bankSprite) return;
  bankSprite->setAnchorPoint({0.0f, 0.0f});
  // Put back off the left edge first, so the slide starts there wherever the bank was, including
  // above the screen after hideBankOnTop().
  bankSprite->setPosition(bottomHidden);
  bankSprite->stopAllActions();
  bankSprite->runAction(MoveTo::create(kMoveSeconds, bottomShown));
}

void HUDFeedback::hideBankOnBottom() {
  if (!bankSprite) return;
  // No slide here: the bank is gone at once. The running move is stopped so that it cannot carry
  // the bank back into view.
  bankSprite->stopAllActions();
  bankSprite->setPosition(bottomHidden);
}

void HUDFeedback::hideBankOnTop() {
  if (!bankSprite) return;
  bankSprite->stopAllActions();
  // Starts from wherever the bank is now and leaves it above the window.
  bankSprite->runAction(MoveTo::create(kMoveSeconds, topHidden));
}

void HUDFeedback::flickerBankDisplay() {
  if (!bankSprite) return;
  // The same action object is used for each flicker, so one still running is stopped before it
  // starts over. Only the flicker is stopped; a slide in progress goes on.
  bankSprite->stopAction(bankFlickerAction.get());
  bankSprite->runAction(bankFlickerAction.get());
}

void HUDFeedback::updateVirtualCurrencyLabel() {
  // The amount is not tracked here, so this has to be called after the balance changes.
  if (bankLabel) bankLabel->setString(context->getBankText());
}

// Cheerleader.

void HUDFeedback::buildCheerleader() {
  const engine::Size win = winSize();
  cheerleaderFrames = engine::Array::create();
  for (const char* name : {"cheerleader1.png", "cheerleader2.png"})
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
      cheerleaderFrames->addObject(frame);
  // Home is where her top right corner stands: on an 800 by 400 window that is (700, 160).
  const float x0 = win.width - 100.0f, y0 = win.height * 0.4f;
  const Vec2 home{x0, y0};
  cheerleaderSprite = Sprite::createWithSpriteFrameName("cheerleader1.png");
  if (cheerleaderSprite) {
    cheerleaderSprite->setAnchorPoint({1.0f, 1.0f});
    // Her size follows the window height: scale 1 at 400, 2 at 800.
    cheerleaderSprite->setScale(win.height / 400.0f);
    // Behind every other piece of the HUD, so she never hides a button, a panel or a text: first
    // among the HUD layer's children rather than inside the HUD's batch, which is drawn above the
    // menus.
    if (engine::Node* hudLayer = context->getHudLayer()) {
      hudLayer->addChild(cheerleaderSprite, kCheerleaderZ);
    } else if (engine::Node* batch = hudBatchNode()) {
      batch->addChild(cheerleaderSprite, -1000);
    } else {
      engine::logWarning("HUDFeedback: no HUD layer; the cheerleader will not be shown");
    }
    // Waiting place outside the view. As she is anchored at her top edge, y = -50 puts the whole
    // picture below the bottom of the window.
    cheerleaderSprite->setPosition(x0 + 200.0f, -50.0f);
  }

  // Up in 0.5 s, dance A for 3 s, down in 1 s: 4.5 seconds in all. The moves go to fixed points
  // worked out from the window size now, and are not recomputed later.
  std::vector<FiniteTimeAction*> menu{MoveTo::create(0.5f, home)};
  appendDance(menu, std::begin(kDanceA), std::end(kDanceA), home);
  menu.push_back(MoveTo::create(1.0f, {x0 - 20.0f, -50.0f}));
  menuCheerAction = engine::Sequence::create(menu);

  // Dance B twice, so 0.5 + 3 + 3 + 1 = 7.5 seconds, and she leaves further to the right than
  // after the menu cheer.
  std::vector<FiniteTimeAction*> race{MoveTo::create(0.5f, {x0 - 20.0f, y0})};
  appendDance(race, std::begin(kDanceB), std::end(kDanceB), home);
  appendDance(race, std::begin(kDanceB), std::end(kDanceB), home);
  race.push_back(MoveTo::create(1.0f, {x0 + 60.0f, -50.0f}));
  raceCheerAction = engine::Sequence::create(race);

  // The middle of dance A (its steps 4 to 8) for as long as the garage is shown.
  std::vector<FiniteTimeAction*> garage;
  // The end pointer is exclusive, so this takes indices 3 to 7. One round lasts 0.8 + 4 * 0.2 =
  // 1.6 seconds, and its slow first step leads back from the last pose.
  appendDance(garage, std::begin(kDanceA) + 3, std::begin(kDanceA) + 8, home);
  garageDanceAction = engine::RepeatForever::create(engine::Sequence::create(garage));

  // Ends at the same point as the menu cheer, but holds no dance, so it can take her away from any
  // pose.
  cheerleaderLeaveAction = MoveTo::create(1.0f, {x0 - 20.0f, -50.0f});
}

// The draws and the sound do not depend on the sprite: without her picture the crowd is still
// heard.
void HUDFeedback::cheerleaderCheer() {
  const int mode = context->getGameMode();
  const int frame = context->getRandWithMinandMax(0, 1);
  if (cheerleaderSprite) {
    // Needed because the garage dance never ends by itself, and two moves at once would pull her
    // to different places.
    cheerleaderSprite->stopAllActions();
    if (auto* chosen = cheerleaderFrames->objectAtIndexAs<engine::SpriteFrame>(static_cast<std::size_t>(frame)))
      cheerleaderSprite->setSpriteFrame(chosen);
    cheerleaderSprite->setFlippedX(false);
    const bool race = isRaceMode(mode);
    cheerleaderSprite->runAction(race ? raceCheerAction.get() : menuCheerAction.get());
  }
  const char* sound = cheerSoundForDraw(context->getRandWithMinandMax(0, 5), mode);
  if (sound) context->playEffect(sound, 1.0f, 0.0f, 0.1f);
}

const char* HUDFeedback::cheerSoundForDraw(int draw, int gameMode) {
  // Draws 0 and 5 both reach the default, so croudCheering3.wav answers two of the six. Draw 3 in
  // the main menu gives null, which the caller takes as silence.
  switch (draw) {
    case 1:
      return "croudCheering1.wav";
    case 2:
      return "croudCheering2.wav";
    case 3:
      return gameMode == GameModeMainMenu ? nullptr : "goodJob.wav";
    case 4:
      return "croudCheering4.wav";
    default:
      return "croudCheering3.wav";
  }
}

void HUDFeedback::cheerleaderGarageShowCar() {
  if (!cheerleaderSprite) return;
  cheerleaderSprite->setFlippedX(false);
  cheerleaderSprite->stopAllActions();
  // There is no separate entrance: the loop's slow first step brings her in from where she is. It
  // runs until another cheerleader method stops it.
  cheerleaderSprite->runAction(garageDanceAction.get());
}

void HUDFeedback::cheerleaderHide() {
  if (!cheerleaderSprite) return;
  cheerleaderSprite->setFlippedX(false);
  cheerleaderSprite->stopAllActions();
  cheerleaderSprite->runAction(cheerleaderLeaveAction.get());
}

void HUDFeedback::cheerleaderGone() {
  if (!cheerleaderSprite) return;
  // Stopped before she is placed, since a move still running would set her position again on the
  // next frame.
  cheerleaderSprite->stopAllActions();
  const engine::Size win = engine::Director::getInstance().getWinSize();
  cheerleaderSprite->setPosition(win.width + 100.0f, -50.0f);
}

// Touch controls.

Sprite* HUDFeedback::addPadSprite(const char* frameName) {
  // Null only when the picture cannot be made. Without a batch the sprite is still returned, so
  // the caller can size and animate it, only undrawn.
  Sprite* pad = Sprite::createWithSpriteFrameName(frameName);
  if (!pad) return nullptr;
  if (engine::Node* batch = hudBatchNode()) {
    batch->addChild(pad, kPadZOrder);
  } else {
    engine::logWarning("HUDFeedback: no \"hudBatchNode\"; the pad %s will not be shown", frameName);
  }
  return pad;
}

void HUDFeedback::createTouchControls(const engine::Rect& gas, const engine::Rect& brake,
                                      const engine::Rect& rotateLeft, const engine::Rect& rotateRight) {
  // Both early returns leave pads that already exist as they are; they do not remove them.
  if (context->getIsRaceComplete()) return;
  if (context->getIsFoundBankOnCashBonusLevel()) return;
  // Lets the hint of this new set fade again after an earlier one has done so.
  tiltSpriteFadeStarted = false;
  if (context->getIsTiltBalancing()) {
    buildTiltBalanceControls();
  } else {
    buildTouchBalanceControls();
    // Must follow the build, as it places nothing unless the four pads exist. The tilt layout
    // ignores the areas and works from the window size.
    updateTouchBalanceControls(gas, brake, rotateLeft, rotateRight);
  }
}

void HUDFeedback::buildTiltBalanceControls() {
  // Clears either layout, so switching the balance mode leaves no pads behind. The press looks
  // stay null in this layout, so a touch is recorded but plays none.
  removeThePadSprites();
  const engine::Size win = winSize();
  gasPadSprite = addPadSprite("forwardPad.png");
  brakePadSprite = addPadSprite("reversePad.png");
  tiltSprite = addPadSprite("tiltToBalance.png");
  // Gas and brake are anchored in their own corners of the window, so scaling them below grows
  // them inwards and never off the edge.
  if (gasPadSprite) {
    gasPadSprite->setAnchorPoint({1.0f, 0.0f});
    gasPadSprite->setPosition(win.width, 0.0f);
  }
  if (brakePadSprite) {
    brakePadSprite->setAnchorPoint({0.0f, 0.0f});
    brakePadSprite->setPosition(0.0f, 0.0f);
  }
  if (tiltSprite) {
    tiltSprite->setAnchorPoint({0.5f, 0.0f});
    tiltSprite->setPosition(win.width * 0.5f, 90.0f);
  }
  // All three are sized from the gas pad's picture; without it they keep their own size.
  const float w = gasPadSprite ? gasPadSprite->getContentSize().width : 0.0f;
  if (!(w > 0)) return;
  // On a 1000 wide window with a 200 wide gas picture, scaleX is 0.5 and scaleY 0.3: the pad
  // becomes 100 wide, a tenth of the window, and is flattened. The hint gets 0.5 by 0.45.
  const float scaleX = win.width * 0.1f / w, scaleY = win.width * 0.06f / w;
  for (Sprite* pad : {gasPadSprite.get(), brakePadSprite.get()}) {
    if (!pad) continue;
    pad->setScaleX(scaleX);
    pad->setScaleY(scaleY);
  }
  if (tiltSprite) {
    tiltSprite->setScaleX(scaleX);
    tiltSprite->setScaleY(scaleY * 1.5f);
  }
}

void HUDFeedback::buildTouchBalanceControls() {
  removeThePadSprites();
  gasPadSprite = addPadSprite("forwardPad.png");
  brakePadSprite = addPadSprite("reversePad.png");
  rotateLeftPadSprite = addPadSprite("rotate.png");
  rotateRightPadSprite = addPadSprite("rotate.png");
  if (rotateLeftPadSprite) rotateLeftPadSprite->setFlippedX(true);
  for (Sprite* pad : {gasPadSprite.get(), brakePadSprite.get(), rotateLeftPadSprite.get(), rotateRightPadSprite.get()})
    if (pad) pad->setOpacity(200);
  // The brake is dimmer than the others in both looks.
  gasPadPressedAction = padLook(250, 7.0f);
  gasPadReleasedAction = padLook(200, 0.0f);
  brakePadPressedAction = padLook(200, -7.0f);
  brakePadReleasedAction = padLook(140, 0.0f);
  rotateLeftPadPressedAction = padLook(250, -10.0f);
  rotateLeftPadReleasedAction = padLook(200, 0.0f);
  rotateRightPadPressedAction = padLook(250, 10.0f);
  rotateRightPadReleasedAction = padLook(200, 0.0f);
}

void HUDFeedback::updateTouchBalanceControls(const engine::Rect& gas, const engine::Rect& brake,
                                             const engine::Rect& rotateLeft, const engine::Rect& rotateRight) {
  // The loop below uses the pads without checking them, so one missing pad leaves all of them
  // unplaced.
  if (!gasPadSprite || !brakePadSprite || !rotateLeftPadSprite || !rotateRightPadSprite) return;
  const float w = gasPadSprite->getContentSize().width;
  if (!(w > 0)) return;
  // The gas picture's width sets the scale for all four. With a 1000 wide window and a 200 wide
  // picture k is 0.5, giving gas and brake 0.45 by 0.4 and the rotate pads 0.45 by 0.5.
  const float k = winSize().width * 0.1f / w;
  const struct {
    Sprite* pad;
    const engine::Rect& area;
    float scaleY;
  } pads[] = {{gasPadSprite.get(), gas, k * 0.8f},
              {brakePadSprite.get(), brake, k * 0.8f},
              {rotateLeftPadSprite.get(), rotateLeft, k},
              {rotateRightPadSprite.get(), rotateRight, k}};
  for (const auto& p : pads) {
    p.pad->setAnchorPoint({0.5f, 0.5f});
    p.pad->setPosition(p.area.getMidX(), p.area.getMidY());
    p.pad->setScaleX(k * 0.9f);
    p.pad->setScaleY(p.scaleY);
  }
}

void HUDFeedback::showPadTouched(Sprite* pad, bool touched, bool& shown, Action* pressed, Action* released) {
  // With no pad the state falls back to released, so it matches a pad built later.
  if (!pad) {
    shown = false;
    return;
  }
  // A repeated call with the same state must not restart the fade and the lean.
  if (touched == shown) return;
  // Ends the opposite look if it is still running; otherwise both would work on the same opacity
  // and skew.
  pad->stopAllActions();
  if (Action* look = touched ? pressed : released) pad->runAction(look);
  shown = touched;
}

void HUDFeedback::setGasPadIsTouched(bool touched) {
  showPadTouched(gasPadSprite.get(), touched, isGasPadShownTouched, gasPadPressedAction.get(),
                 gasPadReleasedAction.get());
}

void HUDFeedback::setBrakePadIsTouched(bool touched) {
  showPadTouched(brakePadSprite.get(), touched, isBrakePadShownTouched, brakePadPressedAction.get(),
                 brakePadReleasedAction.get());
}

void HUDFeedback::setRotateLeftPadIsTouched(bool touched) {
  showPadTouched(rotateLeftPadSprite.get(), touched, isRotateLeftPadShownTouched, rotateLeftPadPressedAction.get(),
                 rotateLeftPadReleasedAction.get());
}

void HUDFeedback::setRotateRightPadIsTouched(bool touched) {
  showPadTouched(rotateRightPadSprite.get(), touched, isRotateRightPadShownTouched, rotateRightPadPressedAction.get(),
                 rotateRightPadReleasedAction.get());
}

void HUDFeedback::hideTouchControls(bool hide) {
  for (Sprite* pad : {gasPadSprite.get(), brakePadSprite.get(), rotateLeftPadSprite.get(), rotateRightPadSprite.get(),
                      tiltSprite.get()})
    if (pad) pad->setVisible(!hide);
}

void HUDFeedback::showPadSprites(bool show) {
  // Removes the hint for good rather than hiding it: showing the pads again does not bring it
  // back, only a new set of controls does.
  if (!show) removeTheTiltSprite();
  if (!gasPadSprite || !brakePadSprite) return;
  // Neither value hides the pads; they rest at 150 or 125 out of 255.
  const std::uint8_t opacity = show ? 150 : 125;
  gasPadSprite->runAction(engine::FadeTo::create(0.5f, opacity));
  brakePadSprite->runAction(engine::FadeTo::create(0.5f, opacity));
}

void HUDFeedback::hideTiltToBalanceSprite(float seconds) {
  if (tiltSpriteFadeStarted) return;
  // Set even when there is no hint. The faded sprite stays in the batch, fully transparent, until
  // it is removed.
  tiltSpriteFadeStarted = true;
  if (tiltSprite) tiltSprite->runAction(engine::FadeOut::create(seconds));
}

// Drops the looks along with the pads and resets the touched states. A state left at true would
// make the first press on a new pad look unchanged, and its look would not play.
void HUDFeedback::removeThePadSprites() {
  gasPadPressedAction = gasPadReleasedAction = brakePadPressedAction = brakePadReleasedAction = nullptr;
  rotateLeftPadPressedAction = rotateLeftPadReleasedAction = rotateRightPadPressedAction = nullptr;
  rotateRightPadReleasedAction = nullptr;
  removeSprite(gasPadSprite);
  removeSprite(brakePadSprite);
  removeSprite(rotateLeftPadSprite);
  removeSprite(rotateRightPadSprite);
  removeSprite(tiltSprite);
  // New pads start in the released look.
  isGasPadShownTouched = isBrakePadShownTouched = isRotateLeftPadShownTouched = isRotateRightPadShownTouched = false;
}

void HUDFeedback::removeTheTiltSprite() { removeSprite(tiltSprite); }

// Garage stats.

void HUDFeedback::showVehicleSelectionStatsDisplay(bool show) {
  if (!show) {
    // Removed and forgotten, so the next show builds a new panel.
    if (vehicleSelectionStatsDisplay) vehicleSelectionStatsDisplay->removeFromParentAndCleanup(true);
    vehicleSelectionStatsDisplay = nullptr;
    return;
  }
  if (vehicleSelectionStatsDisplay) return;
  // A content scale of 1 takes the plain picture, 2 the hd one.
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  vehicleSelectionStatsDisplay =
      VehicleSelectionStatsDisplay::createWithFile(hd ? "statsBackground-hd.png" : "statsBackground.png", *context);
  if (vehicleSelectionStatsDisplay) addChild(vehicleSelectionStatsDisplay, 0);
}

void HUDFeedback::showStatsForVehicleNumber(int n) {
  // Builds the panel if needed and does nothing when it is already up, so stepping from truck to
  // truck only updates its contents.
  showVehicleSelectionStatsDisplay(true);
  if (vehicleSelectionStatsDisplay) vehicleSelectionStatsDisplay->updateDisplayForVehicleNumber(n);
}
