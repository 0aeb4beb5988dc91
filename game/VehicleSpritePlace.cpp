/*
 * Passes the manager's vehicle batch node and world layer to a truck, in one overload for its
 * sprites and one for its physics; the sprites also get the game configuration.
 */
#include "game/VehicleSpritePlace.h"

#include "engine/base/Dictionary.h"
#include "game/KestroGameManager.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

// Null while the manager has no sheets, so the setters below can be handed a null node.
engine::Node* vehiclesBatchNode(KestroGameManager& manager) {
  engine::Dictionary* sheets = manager.getBatchSpriteSheets();
  return sheets ? sheets->objectForKeyAs<engine::Node>("vehiclesBatchNode") : nullptr;
}

}  // namespace

void placeVehicleSprites(KestroGameManager& manager, VehicleTruckSprite& sprites) {
  sprites.setVehicleSpriteBatchNode(vehiclesBatchNode(manager));
  sprites.setGameConfigData(manager.getGameConfigData());
  sprites.setGameWorldLayer(manager.getGameWorldLayer());
}

void placeVehicleSprites(KestroGameManager& manager, VehicleTruckPhysics& truck) {
  truck.setVehicleSpriteBatchNode(vehiclesBatchNode(manager));
  truck.setGameWorldLayer(manager.getGameWorldLayer());
}
