/*
 * Turns world positions into HUD positions and places a track outline, three dots and bonus
 * markers there, beside a name and a speed text. Track points and bonus locations are collected
 * first; activateGPSMap then derives scale and origin from the world's bounds and places them
 * once. Later dot updates go through hudMapPointForWorldMapPoint with the same values. Outline,
 * dots and markers are not children of the panel but hang in other nodes, so setVisible and the
 * destructor have to reach them separately.
 */
#include "hud/KestroGPSMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/TextUtility.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "hud/HUDContext.h"
#include "hud/HUDFeedback.h"

using engine::Color3B;
using engine::Vec2;

namespace {

constexpr int kOutlineZOrder = 2;
constexpr int kVehicleDotZOrder = 100, kGhostDotZOrder = 99, kComputerDotZOrder = 98, kBankMarkerZOrder = 99;
constexpr Color3B kLabelColour{215, 215, 215};
constexpr engine::Color4B kOutlineColour{255, 255, 255, 255};
constexpr std::size_t kMapPointGrowth = 500;
constexpr float kSpeedTextInterval = 0.2f;

double now() { return engine::Director::getInstance().getClock().now(); }

engine::Node* hudBatchNode(HUDContext& context) {
  engine::Dictionary* sheets = context.getBatchSpriteSheets();
  return sheets ? sheets->objectForKeyAs<engine::Node>("hudBatchNode") : nullptr;
}

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Map units per world unit for one coordinate. A world without extent there (a single shape
// centre, or no shapes at all) or a panel without size has no scale: the map then puts every
// point on one line instead of dividing by zero.
bool scaleFor(float worldSize, float innerSize, float& mapScale, float& invScale) {
  // Written as !(x > 0) so that a NaN size is refused too. Two finite bounds far apart can still
  // subtract to infinity, hence the last test.
  if (!(worldSize > 0.0f) || !(innerSize > 0.0f) || !std::isfinite(worldSize)) {
    mapScale = invScale = 0.0f;
    return false;
  }
  mapScale = worldSize / innerSize;
  invScale = 1.0f / mapScale;
  return true;
}

}  // namespace

// The context is set before initWithFrame, which reads the batch node and the HUD layer from it.
// The map keeps a plain pointer, so the context must outlive it.
KestroGPSMap* KestroGPSMap::createWithSpriteFrameName(const std::string& frameName, HUDContext& context) {
  auto* map = new KestroGPSMap();
  map->context = &context;
  return engine::autoreleaseIfInitialised(map, map->initWithFrame(frameName));
}

// The dots and markers are children of the batch node and would stay there without this. The null
// checks cover a map whose init failed before it made them.
KestroGPSMap::~KestroGPSMap() {
  removeOutlineLayer();
  for (engine::Sprite* dot : {vehicleDot.get(), computerDot.get(), ghostDot.get()})
    if (dot) dot->removeFromParentAndCleanup(true);
  if (bankMarkers)
    for (const auto& marker : *bankMarkers) static_cast<engine::Node*>(marker.get())->removeFromParentAndCleanup(true);
}

engine::Sprite* KestroGPSMap::makeDot() {
  engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("gpsDot.png");
  return dot ? dot : engine::Sprite::create();
}

bool KestroGPSMap::initWithFrame(const std::string& frameName) {
  if (!initWithSpriteFrameName(frameName)) {
    engine::logWarning("KestroGPSMap: no frame \"%s\"; the map is drawn without its panel", frameName.c_str());
    if (!Sprite::init()) return false;
  }
  engine::Director& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();

  bankMarkers = engine::Array::create();
  computerTruckNumber = 9;
  vehicleDot = makeDot();
  computerDot = makeDot();
  ghostDot = makeDot();

  nameLabel = engine::ScreenFit::createBMFLabel("", "whiteFont");
  if (nameLabel) {
    nameLabel->setColor(kLabelColour);
    nameLabel->setPosition(92.0f, 84.0f);
    nameLabel->setAnchorPoint({0.5f, 1.0f});
    nameLabel->setScale(0.35f);
    addChild(nameLabel);
  }

  setAnchorPoint({0.5f, 1.0f});
  setPosition(win.width * 0.5f, win.height);
  setScale(win.width / 960.0f);
  setOpacity(155);

  const auto dotScale = static_cast<float>(win.width * 0.5 / 500.0);
  // Taken after setScale above: 17 panel units in screen size, so 17 at a window width of 960 and
  // 34 at 1920.
  dotTopMargin = getScale() * 17.0f;
  if (engine::Node* batch = hudBatchNode(*context)) {
    batch->addChild(vehicleDot, kVehicleDotZOrder);
    batch->addChild(ghostDot, kGhostDotZOrder);
    batch->addChild(computerDot, kComputerDotZOrder);
  } else {
    engine::logWarning("KestroGPSMap: no \"hudBatchNode\"; the map's dots will not be shown");
  }
  for (engine::Sprite* dot : {vehicleDot.get(), computerDot.get(), ghostDot.get()}) dot->setScale(dotScale);
  if (engine::Node* hudLayer = context->getHudLayer()) {
    hudLayer->addChild(this, -1);
  } else {
    engine::logWarning("KestroGPSMap: no HUD layer; the map will not be shown");
  }

  mphLabel = engine::ScreenFit::createBMFLabel("mph", "whiteFont");
  const Vec2 mphPosition{getContentSize().width - 8.0f, 7.0f};
  if (mphLabel) {
    mphLabel->setScale(0.3f);
    mphLabel->setAnchorPoint({1.0f, 0.0f});
    mphLabel->setPosition(mphPosition);
    mphLabel->setColor(kLabelColour);
    addChild(mphLabel);
  }
  const char* charMap = director.getContentScaleFactor() > 1.1f ? "number_fonts_2-hd.png" : "number_fonts_2.png";
  speedLabel = engine::LabelAtlas::create("0", charMap, 16, 22, '.');
  if (speedLabel) {
    // Anchored at its right edge, the number grows to the left, away from the unit. A unit 30 wide
    // puts that edge 34 to the left; one of 21 or less gives the minimum of 25.
    speedLabel->setAnchorPoint({1.0f, 0.0f});
    // Right of the number is the unit: 25 to the left of the unit's right edge is inside our
    // "mph", so the number ends a little left of the unit instead.
    const float unitWidth = mphLabel ? mphLabel->getContentSize().width * mphLabel->getScaleX() : 21.0f;
    // On the unit's foot, clear of the map's frame below.
    speedLabel->setPosition(mphPosition + Vec2{-std::max(25.0f, unitWidth + 4.0f), -1.0f});
    speedLabel->setScale(0.6f);
    speedLabel->setColor(kLabelColour);
    addChild(speedLabel);
  }

  lastSpeedUpdate = now();
  removeOutlineLayer();
  mapPoints.clear();
  return true;
}

void KestroGPSMap::removeOutlineLayer() {
  if (outlineLayer) outlineLayer->removeFromParentAndCleanup(true);
  outlineLayer = nullptr;
}

// The colour is ignored; activateGPSMap draws the whole outline in kOutlineColour.
void KestroGPSMap::addPointToMap(Vec2 point, engine::Color4B) {
  if (mapPoints.size() == mapPoints.capacity()) mapPoints.reserve(mapPoints.size() + kMapPointGrowth);
  mapPoints.push_back(point);
}

// Adds to the points already waiting and does not clear them, so two calls before one activation
// form one list.
void KestroGPSMap::setMapData(const MinimapTrack& track) {
  const std::size_t count = track.points().size();
  std::size_t dropped = 0;
  for (const MinimapPoint& entry : track.points()) {
    if (!finite(entry.point)) {
      ++dropped;
      continue;
    }
    addPointToMap(entry.point, entry.colour);
  }
  if (dropped > 0)
    engine::logWarning("KestroGPSMap: %zu of %zu map points have no finite position; left off the outline", dropped,
                       count);
}

Vec2 KestroGPSMap::getBottomLeftCornerPosition() const {
  const engine::Size size = getContentSize();
  const Vec2 scaled{size.width * getScaleX(), size.height * getScaleY()};
  const Vec2 anchor = getAnchorPoint();
  return getPosition() - Vec2{anchor.x * scaled.x, anchor.y * scaled.y};
}

Vec2 KestroGPSMap::getTopLeftCornerPosition() const {
  return getBottomLeftCornerPosition() + Vec2{0.0f, getContentSize().height * getScaleY()};
}

// Shifts by the world's minimum, scales, then shifts to the map's origin: with worldMin.x 100,
// invScale.x 0.1 and mapOrigin.x 20, a world x of 600 lands at 70. The result is not clamped and
// means something only after activateGPSMap has set those values.
Vec2 KestroGPSMap::hudMapPointForWorldMapPoint(Vec2 w) const {
  return {(w.x - worldMin.x) * invScale.x + mapOrigin.x, (w.y - worldMin.y) * invScale.y + mapOrigin.y};
}

void KestroGPSMap::activateGPSMap() {
  if (nameLabel) {
    std::string name = context->getTrackTitle();
    TextUtility::replace(name, "\n", " ");
    nameLabel->setString(name);
  }

  // Activating again without a destroy would leave the old outline behind.
  removeOutlineLayer();
  outlineLayer = MinimapOutlineLayer::create();
  if (engine::Node* input = context->getInputLayer()) {
    input->addChild(outlineLayer, kOutlineZOrder);
  } else {
    engine::logWarning("KestroGPSMap: no input layer; the track outline will not be shown");
  }

  worldMax = context->getMaxWorldCoords();
  worldMin = context->getMinWorldCoords();
  if (!finite(worldMin) || !finite(worldMax) || worldMax.x < worldMin.x || worldMax.y < worldMin.y) {
    engine::logWarning("KestroGPSMap: the world has no usable bounds (%g, %g)-(%g, %g); the map shows no outline",
                       worldMin.x, worldMin.y, worldMax.x, worldMax.y);
    // Bad bounds become an empty world at zero: both scales turn out 0 and finite positions land
    // in the middle of the inner area.
    worldMin = worldMax = Vec2{};
    mapPoints.clear();
  }
  const Vec2 worldSize = worldMax - worldMin;

  const engine::Size content = getContentSize();
  const Vec2 panel{content.width * getScaleX(), content.height * getScaleY()};
  // A panel of 200 by 100 leaves an inner area of 180 by 55, centred by mapOrigin below with 10
  // free at each side and 22.5 above and below.
  const Vec2 inner{static_cast<float>(panel.x * 0.9), static_cast<float>(panel.y * 0.55)};
  const bool scaledX = scaleFor(worldSize.x, inner.x, mapScale.x, invScale.x);
  const bool scaledY = scaleFor(worldSize.y, inner.y, mapScale.y, invScale.y);

  mapOrigin = getBottomLeftCornerPosition() + (panel - inner) * 0.5f;
  // A coordinate without scale sits in the middle of the inner area.
  if (!scaledX) mapOrigin.x += inner.x * 0.5f;
  if (!scaledY) mapOrigin.y += inner.y * 0.5f;
  mapMax = Vec2{worldSize.x * invScale.x, worldSize.y * invScale.y} + mapOrigin;

  if (HUDFeedback* hud = context->getHudFeedback())
    // Lifted off the corner: a quarter of its height above it, the digits sat on the map's frame.
    hud->setRaceTimerPositionAnchorScale(getBottomLeftCornerPosition(), {-0.15f, -0.55f}, getScale() * 0.55f);

  if (!mapPoints.empty()) {
    // prev is the end of the last line, not the last point, so small steps add up until they
    // exceed 1 unit in x or y.
    Vec2 prev = hudMapPointForWorldMapPoint(mapPoints.front());
    for (const Vec2& point : mapPoints) {
      const Vec2 cur = hudMapPointForWorldMapPoint(point);
      const Vec2 d = cur - prev;
      // A jump of more than 10 in both x and y starts a new stroke without a line, as from (100,
      // 50) to (112, 61). A step to (130, 55) is long in x only and is drawn.
      if (std::fabs(d.x) > 10.0f && std::fabs(d.y) > 10.0f) {
        prev = cur;
      } else if (std::fabs(d.x) > 1.0f || std::fabs(d.y) > 1.0f) {
        outlineLayer->drawSegment(prev, cur, 1.0f, kOutlineColour);
        prev = cur;
      }
      // Smaller steps merge into the next line.
    }
  }

  // Marker i belongs to location i; the two lists are filled and emptied together. This must run
  // after mapOrigin and invScale are set.
  for (std::size_t i = 0; i < bankMarkers->count() && i < bankBonusLocations.size(); ++i)
    bankMarkers->objectAtIndexAs<engine::Node>(i)->setPosition(hudMapPointForWorldMapPoint(bankBonusLocations[i]));

  // The lines now live in the outline layer. A further activation needs new map points first, or
  // its outline is empty.
  mapPoints.clear();
  mapPoints.shrink_to_fit();
  setVisible(true);
}

// Leaves the dots in the batch node, only hidden, so the same map can be filled and activated
// again.
void KestroGPSMap::destroyMap() {
  resetBankBonusLocations();
  setVisible(false);
  removeOutlineLayer();
  mapPoints.clear();
  mapPoints.shrink_to_fit();
}

// The marker gets its position in activateGPSMap; one added later is not placed until the next
// activation.
void KestroGPSMap::addBankBonusLocation(Vec2 point) {
  bankBonusLocations.push_back(point);
  engine::Sprite* marker = engine::Sprite::createWithSpriteFrameName("treasureSmall.png");
  if (!marker) marker = engine::Sprite::create();
  marker->setScale(2.0f);
  marker->setVisible(isVisible());
  if (engine::Node* batch = hudBatchNode(*context)) batch->addChild(marker, kBankMarkerZOrder);
  bankMarkers->addObject(marker);
}

void KestroGPSMap::resetBankBonusLocations() {
  for (const auto& marker : *bankMarkers) static_cast<engine::Node*>(marker.get())->removeFromParentAndCleanup(true);
  bankMarkers = engine::Array::create();
  bankBonusLocations.clear();
}

void KestroGPSMap::setVisible(bool visible) {
  Sprite::setVisible(visible);
  // The outline lives in the input layer, not on the panel, and goes with it all the same.
  if (outlineLayer) outlineLayer->setVisible(visible);
  for (engine::Sprite* dot : {vehicleDot.get(), computerDot.get(), ghostDot.get()})
    if (dot) dot->setVisible(visible);
  if (bankMarkers)
    for (const auto& marker : *bankMarkers) static_cast<engine::Node*>(marker.get())->setVisible(visible);
}

void KestroGPSMap::updateGpsVehicleSpriteDot(engine::Sprite* dot, Vec2 worldPoint, Color3B inside, Color3B outside) {
  if (!dot) return;
  Vec2 p = hudMapPointForWorldMapPoint(worldPoint);
  // The range reaches dotTopMargin above the inner area, so a dot slightly too high keeps its
  // inside colour and real height.
  const bool within = mapOrigin.x <= p.x && p.x <= mapMax.x && mapOrigin.y <= p.y && p.y <= mapMax.y + dotTopMargin;
  if (within) {
    dot->setColor(inside);
    dot->setPosition(p);
    return;
  }
  // fmax and fmin return the other operand for a NaN, so a NaN x already ends at mapOrigin.x here.
  p.x = std::fmin(std::fmax(p.x, mapOrigin.x), mapMax.x);
  // Beyond the margin the dot drops to mapMax.y, not to the top of the margin: with mapMax.y 600
  // and a margin of 17, 610 stays and 620 becomes 600.
  if (p.y > mapMax.y + dotTopMargin) {
    p.y = mapMax.y;
  } else if (p.y < mapOrigin.y) {
    p.y = mapOrigin.y;
  }
  // A position that is not a number at all stays on the map's corner.
  if (!std::isfinite(p.x)) p.x = mapOrigin.x;
  if (!std::isfinite(p.y)) p.y = mapOrigin.y;
  dot->setPosition(p);
  dot->setColor(outside);
}

void KestroGPSMap::updateVehiclePosition(Vec2 point) {
  updateGpsVehicleSpriteDot(vehicleDot.get(), point, {255, 0, 0}, {100, 100, 100});
}

void KestroGPSMap::updateComputerPosition(Vec2 point) {
  updateGpsVehicleSpriteDot(computerDot.get(), point, {0, 230, 10}, {0, 115, 5});
}

void KestroGPSMap::updateGhostPosition(Vec2 point) {
  updateGpsVehicleSpriteDot(ghostDot.get(), point, {55, 55, 55}, {20, 20, 20});
}

void KestroGPSMap::updateSpeedometerWithSpeed(float speed) {
  const double time = now();
  // Calls inside the interval are dropped whole and their speed is not kept, so the text shows the
  // speed of the call that got through.
  if (!(static_cast<float>(time - lastSpeedUpdate) > kSpeedTextInterval)) return;
  lastSpeedUpdate = time;
  if (!speedLabel) return;
  const float shown = std::isfinite(speed) ? static_cast<float>(speed * 0.05) : 0.0f;
  // Formatted on the stack: the label copies only when the text changed.
  char text[48];
  // A speed of 1000 shows as 50. Even the largest float times 0.05 has 38 digits, which fits the
  // buffer.
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(shown));
  if (speedLabel->getString() != text) speedLabel->setString(text);
}

void KestroGPSMap::updateMapName(const std::string& name) {
  if (nameLabel) nameLabel->setString(name);
}
