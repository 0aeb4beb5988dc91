/*
 * Builds a scene node sized to the window, with a centred anchor that is ignored when the node is
 * positioned.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* scene = new Scene();
  return autoreleaseIfInitialised(scene, scene->init());
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance().getWinSize());
  return true;
}

}  // namespace engine
