/*
 * Runs init() first, then hands the node and its result to the engine's autorelease helper.
 */
#include "ghost/ComputerVehicle.h"

ComputerVehicle* ComputerVehicle::create() {
  auto* vehicle = new ComputerVehicle();
  return engine::autoreleaseIfInitialised(vehicle, vehicle->init());
}
