#pragma once

#include <functional>

#include "engine/base/Rect.h"
#include "engine/scene/Node.h"

namespace engine {

// Something a Menu can press. The menu calls selected() when a touch goes down on the item or
// moves back onto it, unselected() when it moves off, lifts or is cancelled, and activate()
// when it lifts inside. Subclasses override these to react (sound, animation).
class MenuItem : public Node {
public:
  using Callback = std::function<void(Ref* sender)>;

  static MenuItem* create(Callback callback = {});
  bool initWithCallback(Callback callback);

  // Runs the callback when enabled; the item stays alive for the whole call.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // The content rectangle in the parent's space.
  Rect rect() const { return getBoundingBox(); }
  // True when the world point lies on the item's content.
  bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
  MenuItem() = default;

private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

}  // namespace engine
