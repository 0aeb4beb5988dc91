#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
}

// A horizontal slider for a value from 0 to 1: a bar and a knob that follows the finger.
class SliderControl final : public engine::Layer {
public:
  static SliderControl* createWithPositionAndSliderName(engine::Vec2 position, const std::string& name);
  ~SliderControl() override;

  // Values outside 0 ... 1 (or no number) are brought into it, with a log line.
  void setValue(float value);
  float getValue() const { return value; }
  const std::string& getSliderName() const { return sliderName; }
  // Nothing happens when the state does not change.
  void setTouchControlsEnabled(bool enabled);
  bool getTouchControlsEnabled() const { return touchEnabled; }
  engine::Sprite* getKnob() const { return knob.get(); }
  // The keys' focus: the knob throbs larger until it moves on.
  void setFocused(bool focused);
  float getMargin() const { return margin; }
  float getRangeLength() const { return rangeEnd - margin; }

  void onEnter() override;
  void onExit() override;

private:
  SliderControl() = default;
  bool initWithPositionAndSliderName(engine::Vec2 position, const std::string& name);
  void setValueFromTouch(const engine::Touch* touch);
  void listen(bool on);

  std::string sliderName;
  engine::RefPtr<engine::Sprite> bar, knob;
  engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
  float value = 0.0f;
  float margin = 0.0f, rangeEnd = 0.0f;
  bool touchEnabled = false;
  bool dragging = false;
  bool focused = false;
};
