/*
 * Subscribes to the platform's acceleration events while switched on and keeps the latest reading
 * for others to poll. Each event is narrowed to float and checked, then either stored or replaced
 * by zeros. The listener's lambda holds a bare pointer to this object, so the destructor switches
 * off first to keep an event from reaching a dead one.
 */
#include "game/AccelerometerValues.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"

namespace {
// Ahead of every scene-graph listener, as the platform's own sensor hook would be.
constexpr int kAccelerationListenerPriority = -11;
}  // namespace

AccelerometerValues* AccelerometerValues::create() {
  auto* values = new AccelerometerValues();
  return engine::autoreleaseIfInitialised(values, values->init());
}

AccelerometerValues::~AccelerometerValues() { setAccelerometerRunning(false); }

void AccelerometerValues::setAccelerometerRunning(bool run) {
  if (run == isRunning) return;
  engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
  if (listener) {
    dispatcher.removeEventListener(listener.get());
    listener = nullptr;
  }
  // The platform delivers readings whenever a listener is installed; there is no separate switch.
  isRunning = run;
  if (!run) return;
  listener =
      engine::EventListenerAcceleration::create([this](engine::Acceleration* acceleration, engine::Event* event) {
        kestroAccelerationEvent(acceleration, event);
      });
  dispatcher.addEventListenerWithFixedPriority(listener.get(), kAccelerationListenerPriority);
}

float AccelerometerValues::quantise(double reading) {
  return static_cast<float>(std::nearbyint(reading * 4096.0) / 4096.0);
}

void AccelerometerValues::kestroAccelerationEvent(engine::Acceleration* acceleration, engine::Event*) {
  if (!acceleration) return;
  const float x = static_cast<float>(acceleration->x), y = static_cast<float>(acceleration->y),
              z = static_cast<float>(acceleration->z);
  // Checked after narrowing: a huge double becomes an infinite float.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    if (!reportedBadReading) {
      engine::logWarning(
          "AccelerometerValues: dropped a reading that is not a finite number (%g, %g, %g); tilt reads 0",
          acceleration->x, acceleration->y, acceleration->z);
      reportedBadReading = true;
    }
    accelX = accelY = accelZ = 0.0f;
    return;
  }
  // A good reading re-arms the warning, so a later run of bad ones is logged again.
  reportedBadReading = false;
  // Only x is rounded to the 1/4096 grid; y and z keep their float precision. A device x of 0.3
  // becomes -0.3, which is -1228.8 steps, and is kept as -1229/4096, about -0.30005.
  accelX = quantise(-x * factor);
  accelY = y * factor;
  accelZ = z * factor;
}
