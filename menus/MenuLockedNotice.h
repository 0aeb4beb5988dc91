#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

// One line under a selection screen that says why a locked button does not open, when the
// player taps it. Watches the touches of its screen without taking them.
class MenuLockedNotice final : public engine::Node {
public:
  // For a touch in window points, what keeps the button there locked; empty for any other place.
  using Reason = std::function<std::string(engine::Vec2 touch)>;
  static MenuLockedNotice* create(Reason reason);

  // Shows the text for a few seconds.
  void show(const std::string& text);
  engine::Label* getLabel() const { return label.get(); }

  void onEnter() override;
  void onExit() override;

private:
  MenuLockedNotice() = default;
  bool isShownOnScreen() const;

  Reason reason;
  engine::RefPtr<engine::Label> label;
  engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
};
