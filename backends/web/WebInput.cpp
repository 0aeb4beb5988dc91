#include "backends/web/WebInput.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/EventDispatcher.h"
#include "engine/platform/KeyNames.h"

namespace engine::web {

WebInput::WebInput(EventDispatcher& dispatcher) : touches_(dispatcher), pads_(dispatcher) {}

void WebInput::setView(const Size& css, const Size& points) {
  // A canvas measured as zero wide or high counts as 1, because toPoints divides by both sides.
  css_ = {std::max(css.width, 1.0f), std::max(css.height, 1.0f)};
  points_ = points;
}

// With an 800x600 canvas and a 400x300 view, (200, 150) gives x = 200 * 400 / 800 = 100 and y =
// 300 - 150 * 300 / 600 = 225.
Vec2 WebInput::toPoints(float x, float y) const {
  // The page counts from the top; the engine from the bottom.
  return {x * points_.width / css_.width, points_.height - y * points_.height / css_.height};
}

void WebInput::mouseDown(float x, float y) { touches_.mouseDown(toPoints(x, y)); }
void WebInput::mouseMove(float x, float y) { touches_.mouseMove(toPoints(x, y)); }
void WebInput::mouseUp(float x, float y) { touches_.mouseUp(toPoints(x, y)); }

void WebInput::fingerDown(long id, float x, float y) {
  // A finger whose end the page never saw: end it before the new one starts.
  touches_.cancelFinger(id);
  touches_.fingerDown(id, toPoints(x, y));
}

void WebInput::fingerMove(long id, float x, float y) { touches_.fingerMove(id, toPoints(x, y)); }

void WebInput::fingerUp(long id, float x, float y, bool cancelled) { touches_.fingerUp(id, toPoints(x, y), cancelled); }

bool WebInput::key(std::string_view code, bool down, bool repeat, double seconds) {
  if (!KeyNames::isKnown(code)) return false;
  return pads_.keyEvent(code, down, repeat, seconds);
}

void WebInput::deviceMotion(double x, double y, int screenAngle, double seconds) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // The reading points away from the ground; across the turned screen, in g. Lean left (the left
  // edge down) and it leans towards the screen's right.
  constexpr double kGravity = 9.80665, kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  const double angle = screenAngle * kRadiansPerDegree;
  const double across = x * std::cos(angle) - y * std::sin(angle);
  pads_.setStickTilt(static_cast<float>(std::clamp(-across / kGravity, -1.0, 1.0)), seconds);
}

void WebInput::cancelAll(double seconds) {
  touches_.cancelAll();
  pads_.cancelAll(seconds);
}

}  // namespace engine::web
