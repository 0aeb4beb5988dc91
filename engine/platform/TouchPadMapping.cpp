/*
 * Asks the registered provider for a pad's rectangle and returns its middle, or nothing when the
 * provider, rectangle or area is missing.
 */
#include "engine/platform/TouchPadMapping.h"

namespace engine {

TouchPadProvider* TouchPadMapping::provider_ = nullptr;

std::optional<Vec2> TouchPadMapping::getTouchPadCentre(TouchPad pad) {
  if (!provider_) return std::nullopt;
  const std::optional<Rect> rect = provider_->getTouchPadRect(pad);
  if (!rect || rect->size.width <= 0 || rect->size.height <= 0) return std::nullopt;
  return Vec2{rect->getMidX(), rect->getMidY()};
}

}  // namespace engine
