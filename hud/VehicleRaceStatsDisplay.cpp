/*
 * Builds a panel of three bars and steps each bar's horizontal scale towards a stored target,
 * where 1 is full. Creation sets the context first, since set-up takes the batch node, the HUD
 * layer and the bank text from it, and ends in setForGarageMode, which does the final scaling and
 * placing. The setters store targets, and the per-frame update does the moving. The bank label
 * hangs in another node, so its scale, position, visibility and removal have to be carried along
 * by hand.
 */
#include "hud/VehicleRaceStatsDisplay.h"

#include <cmath>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "hud/HUDContext.h"
#include "hud/HUDFeedback.h"
#include "hud/VehicleSelectionStatsDisplay.h"

namespace {

// Bars closer than this to their target are at rest.
constexpr float kAtRest = 0.02f;
// Step results from here up are a full bar, so a target above 1 holds it at exactly 1.
constexpr float kFull = 0.999f;
// Below this a bar is too short to show.
constexpr float kShownFrom = 0.05f;
constexpr float kResetScale = 0.0001f;

engine::Sprite* barFromFrame(engine::Sprite* panel, const char* frame, engine::Vec2 position) {
  engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(frame);
  if (!bar) return nullptr;
  // The left edge stays put, so the horizontal scale fills the bar from the left.
  bar->setAnchorPoint({0.0f, 0.5f});
  bar->setPosition(position);
  panel->addChild(bar, 50);
  return bar;
}

}  // namespace

VehicleRaceStatsDisplay* VehicleRaceStatsDisplay::createWithSpriteFrameName(const std::string& frameName,
                                                                            HUDContext& context) {
  auto* display = new VehicleRaceStatsDisplay();
  display->context = &context;
  // Without its frame (logged by the cache) the panel is empty but keeps working.
  if (!display->initWithSpriteFrameName(frameName)) display->init();
  display->setUpStatsDisplay();
  display->autorelease();
  return display;
}

VehicleRaceStatsDisplay::~VehicleRaceStatsDisplay() {
  // The label is a child of the HUD layer, so removing this panel's own children would not reach
  // it.
  if (bankLabel) bankLabel->removeFromParentAndCleanup(true);
  removeAllChildrenWithCleanup(true);
}

void VehicleRaceStatsDisplay::setUpStatsDisplay() {
  speedTarget = powerTarget = healthTarget = 0;
  step = 0.03f;
  // The lowest scale a step can leave, so a bar sinking to a target of 0 keeps a tiny non-zero
  // scale.
  floor = 0.001f;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  setOpacity(155);
  setAnchorPoint({0.0f, 1.0f});
  homePosition = {0.0f, win.height};
  setPosition(homePosition);

  rimsSprite = engine::Sprite::createWithSpriteFrameName("raceStatsRims.png");
  if (rimsSprite) {
    rimsSprite->setAnchorPoint({0.0f, 0.0f});
    addChild(rimsSprite, 100);
  }
  healthBar = barFromFrame(this, "raceStatsGreenBar.png", {75.0f, 36.0f});
  speedBar = barFromFrame(this, "raceStatsYellowBar.png", {75.0f, 76.0f});
  powerBar = barFromFrame(this, "raceStatsRedBar.png", {75.0f, 55.5f});

  engine::Dictionary* sheets = context->getBatchSpriteSheets();
  engine::Node* batch = sheets ? sheets->objectForKeyAs<engine::Node>("hudBatchNode") : nullptr;
  if (batch) {
    batch->addChild(this);
  } else {
    engine::logWarning("VehicleRaceStatsDisplay: no \"hudBatchNode\"; the stat bars will not be shown");
  }

  bankLabel = engine::ScreenFit::createBMFLabel("", "whiteFont");
  if (bankLabel) {
    bankLabel->setOpacity(205);
    // Anchored at its bottom right, so a longer amount grows to the left from a fixed corner.
    bankLabel->setAnchorPoint({1.0f, 0.0f});
    bankLabel->setScale(0.35f * getScale());
    if (engine::Node* hudLayer = context->getHudLayer()) hudLayer->addChild(bankLabel, 50);
  }
  updateVirtualCurrencyLabel();
  setForGarageMode(false);
}

// Writing the target as well leaves stepBar no gap to close; otherwise the next updates would walk
// the bar back to the old value.
void VehicleRaceStatsDisplay::forceToSpeedPercent(float percent) {
  speedTarget = percent;
  if (speedBar) speedBar->setScaleX(percent);
}

void VehicleRaceStatsDisplay::forceToPowerPercent(float percent) {
  powerTarget = percent;
  if (powerBar) powerBar->setScaleX(percent);
}

void VehicleRaceStatsDisplay::forceToHealthPercent(float percent) {
  healthTarget = percent;
  if (healthBar) healthBar->setScaleX(percent);
}

// Because the targets stay, the following updates refill the bars: with a target of 0.6 a bar
// climbs from 0.0001 to 0.6001 in 20 steps.
void VehicleRaceStatsDisplay::resetStatsBarDisplay() {
  for (engine::Sprite* bar : {speedBar.get(), powerBar.get(), healthBar.get()})
    if (bar) bar->setScaleX(kResetScale);
}

void VehicleRaceStatsDisplay::stepBar(engine::Sprite* bar, float target) const {
  if (!bar) return;
  const float current = bar->getScaleX();
  // The negated test also leaves the bar alone for a NaN target. The step has to stay under twice
  // kAtRest: from a gap of 0.021 a step of 0.03 overshoots by 0.009, which counts as at rest,
  // while a much larger step could swing back and forth.
  if (!(std::fabs(current - target) > kAtRest)) return;
  float next = current > target ? current - step : current + step;
  if (next >= kFull) {
    next = 1.0f;
  } else if (next < floor) {
    next = floor;
  }
  bar->setScaleX(next);
  // A rise from 0.0301 to 0.0601 brings the bar into view; a bar at rest returns earlier and keeps
  // its visibility.
  bar->setVisible(next >= kShownFrom);
}

void VehicleRaceStatsDisplay::updateStatsBarActionsIfNeeded() {
  stepBar(speedBar.get(), speedTarget);
  stepBar(powerBar.get(), powerTarget);
  stepBar(healthBar.get(), healthTarget);
}

void VehicleRaceStatsDisplay::updateVirtualCurrencyLabel() {
  if (bankLabel) bankLabel->setString(context->getBankText());
}

void VehicleRaceStatsDisplay::setForGarageMode(bool garage) {
  // Records the request even when no selection panel is found and the corner layout is used.
  isForGarageMode = garage;
  stopAllActions();
  if (bankLabel) bankLabel->stopAllActions();
  const float s = engine::Director::getInstance().getWinSize().width / 1024.0f;
  setScale(s);
  if (bankLabel) bankLabel->setScale(0.35f * s);
  const engine::Size size = getContentSize();

  VehicleSelectionStatsDisplay* selection = nullptr;
  if (garage) {
    HUDFeedback* hud = context->getHudFeedback();
    selection = hud ? hud->getVehicleSelectionStatsDisplay() : nullptr;
    if (!selection)
      engine::logWarning("VehicleRaceStatsDisplay: no selection panel to sit on; the bars stay in the corner");
  }
  if (selection) {
    setAnchorPoint({0.53f, 0.9f});
    setPosition(selection->getCenterPoint());
    const engine::Vec2 a = getAnchorPoint();
    if (bankLabel)
      bankLabel->setPosition(getPosition() +
                             engine::Vec2{s * size.width * (1.0f - a.x) * 0.9f, -(s * size.height * a.y * 0.85f)});
  } else {
    setAnchorPoint({0.0f, 1.0f});
    setPosition(homePosition);
    const engine::Vec2 a = getAnchorPoint();
    // The panel's bottom right corner: for a 200 by 100 panel at scale 1 in a window 768 high it
    // is (200, 668), which puts the label at (192, 680).
    const engine::Vec2 corner =
        getPosition() + engine::Vec2{size.width * s - size.width * s * a.x, -size.height * s * a.y};
    if (bankLabel) bankLabel->setPosition(corner + engine::Vec2{-8.0f * s, 12.0f * s});
  }
}

void VehicleRaceStatsDisplay::setVisible(bool visible) {
  engine::Sprite::setVisible(visible);
  if (bankLabel) bankLabel->setVisible(visible);
}
