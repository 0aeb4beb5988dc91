#include "scenery/KestroBackgroundParallax.h"

KestroBackgroundParallax* KestroBackgroundParallax::create() {
  auto* background = new KestroBackgroundParallax();
  background->autorelease();
  return background;
}

void KestroBackgroundParallax::addParallaxLayer(const std::string& frame, engine::Vec2 speedDepth, float yFraction, int z,
                                                engine::Vec2 sizeFraction) {
  objects_.push_back({"parallaxLayer", frame, speedDepth, {}, sizeFraction, yFraction, z, {}});
}

void KestroBackgroundParallax::addBackgroundLayer(const std::string& frame, engine::Vec2 speedDepth, int z,
                                                  float heightFraction, float yFraction, engine::Vec2 sizeFactor) {
  objects_.push_back({"background", frame, speedDepth, {heightFraction, yFraction}, sizeFactor, yFraction, z, {}});
}

void KestroBackgroundParallax::addMovingSprite(const std::string& frame, engine::Vec2 speedDepth,
                                               engine::Vec2 positionFraction, int z, engine::Vec2 sizeFraction) {
  objects_.push_back({"movingSprite", frame, speedDepth, positionFraction, sizeFraction, 0.0f, z, {}});
}

void KestroBackgroundParallax::setLastAddedObjectConstantSpeed(engine::Vec2 speed) {
  if (!objects_.empty()) objects_.back().constantSpeed = speed;
}

void KestroBackgroundParallax::addBackgroundGradient(engine::Color4B, engine::Color4B, engine::Color4B, engine::Color4B,
                                                     engine::Vec2, engine::Color4B) {
  ++gradients_;
}
