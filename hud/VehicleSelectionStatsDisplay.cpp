/*
 * Builds a picture panel with a centred name label and passes a chosen vehicle's ratings to the
 * race stats bars. Both create methods set the context and load the picture before the shared
 * set-up, which needs the content size. Switching vehicles writes the name here and the targets on
 * the other display, whose own updates move the bars.
 */
#include "hud/VehicleSelectionStatsDisplay.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "hud/HUDContext.h"
#include "hud/HUDFeedback.h"
#include "hud/VehicleRaceStatsDisplay.h"
#include "vehicle/VehicleStats.h"

VehicleSelectionStatsDisplay* VehicleSelectionStatsDisplay::createWithFile(const std::string& fileName,
                                                                           HUDContext& context) {
  auto* display = new VehicleSelectionStatsDisplay();
  display->context = &context;
  if (!display->initWithFile(fileName)) {
    // Not yet handed to the autorelease pool, so the object is deleted directly.
    delete display;
    return nullptr;
  }
  display->initStatsDisplay();
  display->autorelease();
  return display;
}

VehicleSelectionStatsDisplay* VehicleSelectionStatsDisplay::createWithSpriteFrameName(const std::string& frameName,
                                                                                      HUDContext& context) {
  auto* display = new VehicleSelectionStatsDisplay();
  display->context = &context;
  if (!display->initWithSpriteFrameName(frameName)) {
    delete display;
    return nullptr;
  }
  display->initStatsDisplay();
  display->autorelease();
  return display;
}

VehicleSelectionStatsDisplay::~VehicleSelectionStatsDisplay() { removeAllChildrenWithCleanup(true); }

void VehicleSelectionStatsDisplay::initStatsDisplay() {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  setAnchorPoint({0.0f, 0.5f});
  setPosition(-10.0f, win.height * 0.25f);
  nameLabel = engine::ScreenFit::createBMFLabel("", "whiteFont");
  if (nameLabel) {
    nameLabel->setAnchorPoint({0.5f, 0.0f});
    nameLabel->setPosition(getContentSize().width * 0.5f, 103.0f);
    addChild(nameLabel);
    nameLabel->setScale(0.588f);
  }
  // Scales the picture and its name label together; a window 900 points wide gives 1.
  setScale(win.width / 900.0f);
}

void VehicleSelectionStatsDisplay::updateDisplayForVehicleNumber(int n) {
  engine::Array* details = context->getVehicleDetails();
  // Numbers start at 1 and the array at 0, so 3 reads index 2. An n below 1 is turned away before
  // the cast, which would turn -1 into a huge index.
  auto* record =
      details && n >= 1 ? details->objectAtIndexAs<VehicleStatsOneVehicle>(static_cast<std::size_t>(n - 1)) : nullptr;
  if (!record) {
    engine::logWarning("VehicleSelectionStatsDisplay: no truck %d in the vehicle stats table; the panel stays as it is",
                       n);
    return;
  }
  if (nameLabel) nameLabel->setString(record->getVehicleName());
  HUDFeedback* hud = context->getHudFeedback();
  if (VehicleRaceStatsDisplay* bars = hud ? hud->getVehicleRaceStatsDisplay() : nullptr) {
    bars->setSpeedPercent(record->getVehicleSpeed());
    bars->setPowerPercent(record->getVehiclePower());
    bars->setHealthPercent(record->getVehicleHealth());
  }
}

engine::Vec2 VehicleSelectionStatsDisplay::getCenterPoint() const {
  const engine::Size size = getContentSize();
  const engine::Vec2 anchor = getAnchorPoint();
  const float w = size.width * getScaleX(), h = size.height * getScaleY();
  // Goes back from the anchor to the bottom left corner, then forward by half the size: a 200 by
  // 100 picture at scale 2 with anchor (0, 0.5) and position (-10, 200) has its centre at (190,
  // 200).
  return getPosition() - engine::Vec2{anchor.x * w, anchor.y * h} + engine::Vec2{w * 0.5f, h * 0.5f};
}
