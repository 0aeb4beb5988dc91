#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Event.h"
#include "engine/platform/EventListener.h"
#include "engine/scene/Layer.h"

// Keeps the latest accelerometer reading, turned into the game's axes: x is negated so that
// tipping the device to the left reads positive, like the rotate-left pad.
class AccelerometerValues final : public engine::Layer {
public:
  static AccelerometerValues* create();
  ~AccelerometerValues() override;

  // Installs (or removes) the acceleration listener; nothing when unchanged.
  void setAccelerometerRunning(bool run);
  bool getIsRunning() const { return isRunning; }
  // A reading with a component that is not a finite float is dropped (logged once per run of them): the values
  // fall back to 0, so a broken sensor leaves the truck untilted.
  void kestroAccelerationEvent(engine::Acceleration* acceleration, engine::Event* event);

  // A reading of a recorded run, as it was kept.
  void setRecordedReading(float x) { accelX = x; }
  // Readings are kept in steps of 1/4096 g, far below any sensor's noise, so a run of tilt driving
  // stores small whole changes.
  static float quantise(double reading);

  float getAccelX() const { return accelX; }
  float getAccelY() const { return accelY; }
  float getAccelZ() const { return accelZ; }
  int getCurrentDeviceOrientation() const { return currentDeviceOrientation; }
  void setCurrentDeviceOrientation(int orientation) { currentDeviceOrientation = orientation; }

private:
  AccelerometerValues() = default;

  engine::RefPtr<engine::EventListenerAcceleration> listener;
  bool isRunning = false;
  bool reportedBadReading = false;
  float accelX = 0, accelY = 0, accelZ = 0;
  int currentDeviceOrientation = 0;
  float factor = 1.0f;
};
