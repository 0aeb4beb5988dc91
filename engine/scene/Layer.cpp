/*
 * Sets up a node with the size the window has when init() runs; nothing here follows a later
 * change of that size.
 */
#include "engine/scene/Layer.h"

#include "engine/platform/Director.h"

namespace engine {

Layer* Layer::create() {
  auto* layer = new Layer();
  return autoreleaseIfInitialised(layer, layer->init());
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance().getWinSize());
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

}  // namespace engine
