/*
 * Builds level scenery from the sprite frames of one sheet and scrolls it sideways by the truck's
 * change in x between updates. The sheet must be named first, because the add methods take their
 * sprites from its batch node and addParallaxLayer needs the layer scale computed with it. Each
 * add method appends an item to parallaxObjects_ and then gives it a picture if the frame is
 * usable; the update walks that array, shifts the sprites and wraps them round the window. The
 * gradient and the single background picture use neither the sheet nor the array, so they stay
 * still.
 */
#include "scenery/KestroBackgroundParallax.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenery/KestroParallaxObject.h"

namespace {

// Level scripts give speed depths per mille of the truck's movement.
constexpr float kSpeedDepthUnit = 0.001f;
// A larger step is a new start, not driving.
constexpr float kJumpDistance = 1000.0f;
constexpr std::size_t kBatchCapacity = 20;
constexpr int kBatchZ = -1;
constexpr int kSingleImageZ = -500;
// Back to front under the sky-box node: gradient, single picture, then the whole sheet batch. The
// z passed to an add method orders sprites only within that batch.
constexpr int kGradientZ = -1000;
constexpr float kHdContentScale = 1.1f;
constexpr float kWideWindow = 1024.0f;

engine::Size currentWindowSize() { return engine::Director::getInstance().getWinSize(); }

float scaledWidth(const engine::Sprite* sprite) { return sprite->getContentSize().width * sprite->getScaleX(); }

// Keeps the two copies of a mirrored layer side by side so the window always shows one of them.
void wrapMirrored(engine::Sprite* sprite1, engine::Sprite* sprite2) {
  // Needs both copies to have the same scaled width w and to lie w apart. The copy that has gone
  // more than w past one side moves to the other side of its partner: with w = 500, x1 = -510 and
  // x2 = -10, sprite 1 goes to 490. The comparisons are strict, so the starting places 0 and w
  // stay as they are.
  const float w = scaledWidth(sprite1);
  const float x1 = sprite1->getPositionX();
  const float x2 = sprite2->getPositionX();
  if (x2 > x1 && x1 < -w)
    sprite1->setPositionX(x2 + w);
  else if (x2 < x1 && x2 < -w)
    sprite2->setPositionX(x1 + w);
  else if (x1 > x2 && x1 > w)
    sprite1->setPositionX(x2 - w);
  else if (x2 > x1 && x2 > w)
    sprite2->setPositionX(x1 - w);
}

}  // namespace

KestroBackgroundParallax* KestroBackgroundParallax::createWithSkyBoxNode(engine::Node* skyBoxNode) {
  auto* background = new KestroBackgroundParallax();
  return engine::autoreleaseIfInitialised(background, background->initWithSkyBoxNode(skyBoxNode));
}

bool KestroBackgroundParallax::initWithSkyBoxNode(engine::Node* skyBoxNode) {
  if (!Node::init()) return false;
  skyBoxNode_ = skyBoxNode;
  windowSize_ = currentWindowSize();
  // The add, update and query methods use this array without a null check, so init must have
  // succeeded before they run.
  parallaxObjects_ = engine::Array::create();
  return true;
}

KestroBackgroundParallax::~KestroBackgroundParallax() {
  // The pictures are children of the sky-box node, so dropping the references held here would
  // leave them in the scene; each must be detached.
  releaseSheet();
  if (backgroundSingleImage_) backgroundSingleImage_->removeFromParent();
  if (backgroundGradient_) backgroundGradient_->removeFromParent();
}

void KestroBackgroundParallax::releaseSheet() {
  // The frame cache is shared, so this sheet's frames are taken out by its own list name. Items in
  // parallaxObjects_ are not cleared and keep their places.
  if (!loadedPlist_.empty()) engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(loadedPlist_);
  loadedPlist_.clear();
  if (batchSpriteNode_) {
    batchSpriteNode_->removeAllChildren();
    batchSpriteNode_->removeFromParent();
    batchSpriteNode_.reset();
  }
}

void KestroBackgroundParallax::setParallaxBaseFilename(const std::string& base) {
  // A second sheet replaces the first instead of leaving it drawn and cached.
  releaseSheet();
  sheetMissing_ = false;
  baseFilename_ = base;
  designSize_ = windowSize_.width >= kWideWindow ? engine::Size(1024, 768) : engine::Size(480, 320);
  // The suffix becomes part of the stored name, and there is no fall-back to the plain sheet when
  // the "-hd" files are absent.
  if (engine::Director::getInstance().getContentScaleFactor() > kHdContentScale) baseFilename_ += "-hd";

  const std::string texture = baseFilename_ + ".png";
  const std::string plist = baseFilename_ + ".plist";
  auto& files = engine::FileUtils::getInstance();
  if (!files.isFileExist(texture) || !files.isFileExist(plist)) {
    engine::logError("Scenery: sheet \"%s\" not found (%s or %s missing); the background stays empty",
                     baseFilename_.c_str(), texture.c_str(), plist.c_str());
    sheetMissing_ = true;
  } else {
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(texture, kBatchCapacity);
    // The engine has logged what was wrong with a picture or list it could not use.
    if (batch && engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, texture)) {
      // Set only once both picture and list are loaded, so a non-null batch node means that frames
      // can be looked up.
      batchSpriteNode_ = batch;
      loadedPlist_ = plist;
      if (skyBoxNode_) skyBoxNode_->addChild(batch, kBatchZ);
    } else {
      sheetMissing_ = true;
    }
  }
  // The two extra points make a picture of design width slightly wider than the window: 1024
  // points give 1026 / 1024, about 1.002. Computed even when the sheet is missing.
  layerScale_ = {(windowSize_.width + 2) / designSize_.width, (windowSize_.height + 2) / designSize_.height};
}

engine::Sprite* KestroBackgroundParallax::makeSceneSprite(const std::string& frameName, int z) {
  if (!batchSpriteNode_) {
    // A missing sheet was logged once already; say once that no sheet was named at all.
    if (!sheetMissing_ && !noSheetLogged_) {
      engine::logError("Scenery: \"%s\" comes before any scenery sheet is named; scenery pictures are left out",
                       frameName.c_str());
      noSheetLogged_ = true;
    }
    return nullptr;
  }
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(frameName);
  // The cache can hold a frame of this name from another sheet, but the batch node has a single
  // texture, so the frame must share it.
  if (!frame || frame->getTexture() != batchSpriteNode_->getTexture()) {
    engine::logWarning("Scenery: sheet \"%s\" has no frame \"%s\"; that picture is left out", baseFilename_.c_str(),
                       frameName.c_str());
    return nullptr;
  }
  const engine::Size size = frame->getOriginalSize();
  // Callers divide by the frame's width and height; written this way round, the test also rejects
  // NaN.
  if (!(size.width > 0 && size.height > 0)) {
    engine::logWarning("Scenery: frame \"%s\" of sheet \"%s\" has no size; that picture is left out", frameName.c_str(),
                       baseFilename_.c_str());
    return nullptr;
  }
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
  if (!sprite) return nullptr;
  sprite->setName(frameName);
  batchSpriteNode_->addChild(sprite, z);
  return sprite;
}

KestroParallaxObject* KestroBackgroundParallax::appendObject(engine::Vec2 speedDepth, bool mirrored,
                                                             bool movingBySelf) {
  // The add methods call this before looking for the frame, so a constant speed that follows
  // reaches this item and not the one before it, even when the picture is missing.
  KestroParallaxObject* object = KestroParallaxObject::create();
  object->setSpeedDepth(speedDepth * kSpeedDepthUnit);
  object->setIsMirrored(mirrored);
  object->setIsMovingBySelf(movingBySelf);
  parallaxObjects_->addObject(object);
  return object;
}

void KestroBackgroundParallax::addParallaxLayer(const std::string& frameName, engine::Vec2 speedDepth, float yFraction,
                                                int z, engine::Vec2 sizeFraction) {
  KestroParallaxObject* object = appendObject(speedDepth, true, false);
  engine::Sprite* first = makeSceneSprite(frameName, z);
  if (!first) return;
  engine::Sprite* second = makeSceneSprite(frameName, z);
  if (!second) {
    // The item has no sprite yet, so a copy left in the batch would be drawn but never scrolled.
    first->removeFromParent();
    return;
  }
  const engine::Size window = currentWindowSize();
  const engine::Size frame = first->getContentSize();
  // The layer scale is a lower limit on the width. With window and frame both 1024 wide and a
  // fraction of 1, the fraction gives 1.0 but 1.002 wins, so each copy is 1026 wide and the second
  // starts at x = 1026.
  const float scaleX = std::max(sizeFraction.x * window.width / frame.width, layerScale_.x);
  const float scaleY = sizeFraction.y * window.height / frame.height;
  // Flipping one copy makes the edges that meet mirror images, so the picture joins without a
  // visible seam on either side.
  second->setFlippedX(true);
  for (engine::Sprite* sprite : {first, second}) {
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(scaleX, scaleY);
  }
  const float y = yFraction * window.height;
  first->setPosition(0, y);
  second->setPosition(frame.width * scaleX, y);
  object->setSprite1(first);
  object->setSprite2(second);
}

void KestroBackgroundParallax::addBackgroundLayer(const std::string& frameName, engine::Vec2 speedDepth, int z,
                                                  float heightFraction, float yFraction, engine::Vec2 sizeFactor) {
  KestroParallaxObject* object = appendObject(speedDepth, false, false);
  engine::Sprite* sprite = makeSceneSprite(frameName, z);
  if (!sprite) return;
  const engine::Size window = currentWindowSize();
  const engine::Size frame = sprite->getContentSize();
  sprite->setAnchorPoint({0, 0});
  // The height is a share of the window times the factor: a 256-point frame in a 768-point window
  // at 0.5 and factor 1 gets scale 1.5 and stands 384 points high.
  sprite->setScale(window.width / frame.width * sizeFactor.x,
                   window.height / frame.height * heightFraction * sizeFactor.y);
  sprite->setPosition(0, yFraction * window.height);
  object->setSprite1(sprite);
}

void KestroBackgroundParallax::addMovingSprite(const std::string& frameName, engine::Vec2 speedDepth,
                                               engine::Vec2 positionFraction, int z, engine::Vec2 sizeFraction) {
  KestroParallaxObject* object = appendObject(speedDepth, false, true);
  engine::Sprite* sprite = makeSceneSprite(frameName, z);
  if (!sprite) return;
  const engine::Size window = currentWindowSize();
  const engine::Size frame = sprite->getContentSize();
  // Centred horizontally, because the update wraps at half the sprite's width beyond the window
  // edges.
  sprite->setAnchorPoint({0.5f, 0});
  sprite->setScale(sizeFraction.x * window.width / frame.width, sizeFraction.y * window.height / frame.height);
  sprite->setPosition(window.width * positionFraction.x, window.height * positionFraction.y);
  object->setSprite1(sprite);
}

void KestroBackgroundParallax::setLastAddedObjectConstantSpeed(engine::Vec2 speed) {
  auto* object = static_cast<KestroParallaxObject*>(parallaxObjects_->getLastObject());
  if (!object) {
    engine::logWarning("Scenery: a constant speed before any scenery item; ignored");
    return;
  }
  // Without this flag the update ignores the base speed, so a layer added as not moving by itself
  // starts to drift too.
  object->setIsMovingBySelf(true);
  object->setSpeedBase(speed);
}

void KestroBackgroundParallax::addBackgroundGradient(engine::Color4B colourTopLeft, engine::Color4B colourBottomLeft,
                                                     engine::Color4B colourTopRight, engine::Color4B colourBottomRight,
                                                     engine::Vec2, engine::Color4B) {
  if (!backgroundGradient_) return;
  const engine::Size window = currentWindowSize();
  // One gradient is one quad: a later line replaces the colours rather than extending the strip.
  auto& vertices = backgroundGradient_->getVertexBuffer().edit();
  vertices.clear();
  // The order matters for the strip: top left, bottom left, top right make one triangle, and the
  // last three corners make the other.
  vertices.push_back({0, window.height, colourTopLeft});
  vertices.push_back({0, 0, colourBottomLeft});
  vertices.push_back({window.width, window.height, colourTopRight});
  vertices.push_back({window.width, 0, colourBottomRight});
  backgroundGradient_->setPrimitive(engine::Primitive::TriangleStrip);
  backgroundGradient_->setVisible(true);
  if (!skyBoxNode_) return;
  if (backgroundGradient_->getParent() == skyBoxNode_.get()) {
    skyBoxNode_->reorderChild(backgroundGradient_, kGradientZ);
  } else {
    // A node has one parent at a time, so the gradient leaves its old one first;
    // backgroundGradient_ keeps it alive in between.
    backgroundGradient_->removeFromParentAndCleanup(false);
    skyBoxNode_->addChild(backgroundGradient_, kGradientZ);
  }
}

void KestroBackgroundParallax::setBackgroundSpriteToFileNamed(const std::string& fileName) {
  // The old picture goes before the new one is checked, so a failed change leaves no picture at
  // all.
  if (backgroundSingleImage_) {
    backgroundSingleImage_->removeFromParent();
    backgroundSingleImage_.reset();
  }
  if (!engine::FileUtils::getInstance().isFileExist(fileName)) {
    engine::logError("Scenery: background picture \"%s\" not found; none is shown", fileName.c_str());
    return;
  }
  engine::Sprite* picture = engine::Sprite::create(fileName);
  if (!picture) return;
  const engine::Size size = picture->getContentSize();
  if (!(size.width > 0 && size.height > 0)) {
    engine::logError("Scenery: background picture \"%s\" is empty; none is shown", fileName.c_str());
    return;
  }
  const engine::Size window = currentWindowSize();
  picture->setAnchorPoint({0, 0});
  // The larger ratio covers the window and keeps the proportions: 512 x 512 in 1024 x 768 is
  // scaled by 2, and the top 256 points fall outside.
  picture->setScale(std::max(window.width / size.width, window.height / size.height));
  if (skyBoxNode_) skyBoxNode_->addChild(picture, kSingleImageZ);
  backgroundSingleImage_ = picture;
}

void KestroBackgroundParallax::updateParallaxPositionWithVehiclePosition(engine::Vec2 position) {
  float dx = position.x - vehiclePreviousPosition_.x;
  // A jump (or a position that is no number) scrolls nothing.
  if (!std::isfinite(dx) || std::fabs(dx) > kJumpDistance) dx = 0;
  const float windowWidth = windowSize_.width;
  for (const auto& entry : *parallaxObjects_) {
    auto* object = static_cast<KestroParallaxObject*>(entry.get());
    engine::Sprite* sprite1 = object->getSprite1();
    if (!sprite1) continue;
    // Scenery moves against the truck: dx = 20 at a scripted depth of 500 shifts it 10 points
    // left. Drift is added even when dx was set to zero.
    float shift = dx * object->getSpeedDepth().x;
    if (object->getIsMovingBySelf()) shift += object->getSpeedBase().x;
    if (object->getIsMirrored()) {
      engine::Sprite* sprite2 = object->getSprite2();
      if (!sprite2) continue;
      sprite1->setPositionX(sprite1->getPositionX() - shift);
      sprite2->setPositionX(sprite2->getPositionX() - shift);
      wrapMirrored(sprite1, sprite2);
      continue;
    }
    const float x = sprite1->getPositionX() - shift;
    const float h = scaledWidth(sprite1) / 2;
    // The truck's direction decides the wrap. In a 1024-point window a sprite 200 wide that passes
    // x = -100 while the truck drives right comes back at 1124; driving left mirrors this. With dx
    // = 0 it just takes its new x.
    if (x < -h && dx > 0)
      sprite1->setPositionX(windowWidth + h);
    else if (x > windowWidth + h && dx < 0)
      sprite1->setPositionX(-h);
    else
      sprite1->setPositionX(x);
  }
  // Stored after a jump as well, so the next step is measured from the new place.
  vehiclePreviousPosition_ = position;
}

KestroParallaxObject* KestroBackgroundParallax::getParallaxObject(std::size_t index) const {
  return static_cast<KestroParallaxObject*>(parallaxObjects_->objectAtIndex(index));
}

std::vector<KestroBackgroundParallax::SceneryObject> KestroBackgroundParallax::getSceneryObjects() const {
  std::vector<SceneryObject> objects;
  objects.reserve(parallaxObjects_->count());
  for (const auto& entry : *parallaxObjects_) {
    const auto* object = static_cast<const KestroParallaxObject*>(entry.get());
    // Speed depths come back already scaled: a scripted 250 reads 0.25.
    objects.push_back(
        {object->getIsMirrored(), object->getIsMovingBySelf(), object->getSpeedDepth(), object->getSpeedBase()});
  }
  return objects;
}
