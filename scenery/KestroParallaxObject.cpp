/*
 * Creates a scenery item without sprites and initialises it as a node.
 */
#include "scenery/KestroParallaxObject.h"

KestroParallaxObject* KestroParallaxObject::create() {
  auto* object = new KestroParallaxObject();
  return engine::autoreleaseIfInitialised(object, object->init());
}
