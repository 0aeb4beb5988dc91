#include "vehicle/VehicleTruckPhysics.h"

VehicleTruckPhysics* VehicleTruckPhysics::createWithName(const std::string& name, KestroPhysics*) {
  auto* truck = new VehicleTruckPhysics();
  truck->setName(name);
  return engine::autoreleaseIfInitialised(truck, truck->init());
}
