/*
 * Turns a finger's position along a bar into a value from 0 to 1 and places the knob to match. A
 * touch that begins between the knob's end stops starts a drag, and moves then pass through
 * setValueFromTouch to setValue, which stores the value and moves the knob. The touch listener
 * exists only while the slider is running in a scene with touch enabled; nobody is called back on
 * a change, so owners read getValue.
 */
#include "menus/SliderControl.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "menus/SoundMenuItem.h"

namespace {

constexpr float kBarScale = 0.7f;
constexpr float kKnobScale = 0.45f;
constexpr float kHeight = 45.0f;

}  // namespace

SliderControl* SliderControl::createWithPositionAndSliderName(engine::Vec2 position, const std::string& name) {
  auto* slider = new SliderControl();
  return engine::autoreleaseIfInitialised(slider, slider->initWithPositionAndSliderName(position, name));
}

SliderControl::~SliderControl() { listen(false); }

bool SliderControl::initWithPositionAndSliderName(engine::Vec2 position, const std::string& name) {
  if (!Layer::init()) return false;
  sliderName = name;
  bar = SoundMenuItem::spriteForPicture("sliderBar.png");
  knob = SoundMenuItem::spriteForPicture("buttonBlank.png");
  const float barWidth = bar ? bar->getContentSize().width * kBarScale : 0.0f;
  const float knobWidth = knob ? knob->getContentSize().width * kKnobScale : 0.0f;
  // The knob's centre stops half a knob short of each end. A bar 420 wide and a knob 45 wide, both
  // after scaling, give a margin of 22.5 and a range end of 397.5. Without a bar the range is
  // empty, not negative.
  margin = knobWidth * 0.5f;
  rangeEnd = std::max(margin, barWidth - margin);
  setContentSize({barWidth, kHeight});
  if (bar) {
    bar->setScale(kBarScale);
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(0, kHeight * 0.5f);
    addChild(bar.get(), 0);
  }
  if (knob) {
    knob->setScale(kKnobScale);
    addChild(knob.get(), 1);
  }
  setPosition(position);
  // Needs the margins above, since it places the knob from them.
  setValue(0.0f);
  setTouchControlsEnabled(true);
  return true;
}

void SliderControl::setValue(float v) {
  if (!std::isfinite(v)) {
    engine::logWarning("SliderControl \"%s\": value is not a number; using 0", sliderName.c_str());
    v = 0.0f;
  } else if (v < 0.0f || v > 1.0f) {
    engine::logWarning("SliderControl \"%s\": value %g is outside 0 to 1; clamped", sliderName.c_str(), v);
    v = std::clamp(v, 0.0f, 1.0f);
  }
  value = v;
  if (knob) knob->setPosition(margin + v * getRangeLength(), kHeight * 0.5f);
}

void SliderControl::setTouchControlsEnabled(bool enabled) {
  if (enabled == touchEnabled) return;
  touchEnabled = enabled;
  // Before the slider is in a running scene only the flag is kept; onEnter registers the listener
  // from it.
  listen(enabled && isRunning());
}

void SliderControl::onEnter() {
  Layer::onEnter();
  listen(touchEnabled);
}

void SliderControl::onExit() {
  listen(false);
  Layer::onExit();
}

// Can be called again in the same state: a second listener is never added, and switching off also
// ends a drag under way. The callbacks hold a bare this, so the destructor and onExit both switch
// off.
void SliderControl::listen(bool on) {
  engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
  if (!on) {
    if (listener) dispatcher.removeEventListener(listener.get());
    listener = nullptr;
    dragging = false;
    return;
  }
  if (listener) return;
  listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    // Refusing an empty range here also keeps setValueFromTouch from dividing by zero.
    if (!isVisible() || getRangeLength() <= 0) return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // The knob's margins at both ends are no part of the touch area.
    if (p.x < margin || p.x > rangeEnd || p.y < 0 || p.y > getContentSize().height) return false;
    dragging = true;
    setValueFromTouch(touch);
    return true;
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
    if (dragging) setValueFromTouch(touch);
  };
  listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { dragging = false; };
  listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { dragging = false; };
  dispatcher.addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void SliderControl::setValueFromTouch(const engine::Touch* touch) {
  // A finger dragged past an end keeps the knob at that end.
  const float x = std::clamp(convertToNodeSpace(touch->getLocation()).x, margin, rangeEnd);
  // With a margin of 22.5 and a range of 375, x = 210 gives 0.5.
  setValue((x - margin) / getRangeLength());
}

void SliderControl::setFocused(bool focus) {
  if (focus == focused || !knob) return;
  focused = focus;
  constexpr int kPulseTag = 0x5f0c;
  // The tag lets the old throb be stopped without touching the knob's other actions.
  knob->stopActionByTag(kPulseTag);
  if (focus) {
    auto* pulse = engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.45f, kKnobScale * 1.25f), engine::ScaleTo::create(0.45f, kKnobScale * 1.05f)));
    pulse->setTag(kPulseTag);
    knob->runAction(pulse);
  } else {
    knob->setScale(kKnobScale);
  }
}
