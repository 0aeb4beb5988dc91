#pragma once

class KestroGameManager;
class VehicleTruckPhysics;
class VehicleTruckSprite;

// Where the game draws a truck's pictures: in the vehicles sheet's batch node, sized from the
// game configuration, with wheel arms that follow the world layer's zoom. Handed to every truck
// and opponent the game builds, before its setup.
void placeVehicleSprites(KestroGameManager& manager, VehicleTruckSprite& sprites);
void placeVehicleSprites(KestroGameManager& manager, VehicleTruckPhysics& truck);
