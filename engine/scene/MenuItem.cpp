/*
 * Keeps the enabled and selected flags and the callback of a pressable node. Whether a press
 * counts is decided by the caller; activate() itself checks only the enabled flag and that a
 * callback is set.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
  auto* item = new MenuItem();
  return autoreleaseIfInitialised(item, item->initWithCallback(std::move(callback)));
}

bool MenuItem::initWithCallback(Callback callback) {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  callback_ = std::move(callback);
  enabled_ = true;
  selected_ = false;
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove this item (a button that loads another screen).
  RefPtr<MenuItem> keep(this);
  // Runs a copy, because the callback may call setCallback() on this item and replace the function
  // while it is running.
  Callback callback = callback_;
  callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
  // Testing in node space lets the plain rectangle check hold for a moved, scaled or rotated item.
  const Vec2 local = convertToNodeSpace(worldPoint);
  const Size size = getContentSize();
  return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace engine
