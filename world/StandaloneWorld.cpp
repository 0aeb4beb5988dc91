/*
 * Links physics, ground and delegate to one another in connect, then runs a world script onto that
 * ground in build, which passes the builder no physics and so relies on connect having come first.
 */
#include "world/StandaloneWorld.h"

#include "physics/KestroPhysics.h"
#include "world/KestroGround.h"

namespace standalone_world {

void connect(KestroPhysics& physics, KestroGround& ground, NullGameManagerDelegate& delegate,
             engine::Dictionary* config, engine::Node* pictures) {
  physics.setGameConfigData(config);
  physics.setGameManagerDelegate(&delegate);
  physics.setGroundBatchNode(pictures);
  // The link runs both ways, so physics must outlive any use the delegate makes of this pointer.
  delegate.physics = &physics;
  ground.setPhysics(&physics);
  ground.setBatchNode(pictures);
  ground.setDelegate(&delegate);
}

int build(KestroGround& ground, NullGameManagerDelegate& delegate, engine::Dictionary* config, const std::string& world,
          ScriptRun run) {
  KestroWorldBuilder builder;
  builder.delegate = &delegate;
  builder.setGameConfigData(config);
  builder.setKestroGround(&ground);
  builder.setKestroBackground(run.background);
  // run was taken by value, so its callbacks can be moved out here.
  builder.setLineObserver(std::move(run.observer));
  builder.setProblemHandler(std::move(run.problems));
  builder.parseWorldScript(world);
  // The builder is local, so the choice has to be read after the parse and before returning.
  return builder.getChosenCashBonusIndex();
}

}  // namespace standalone_world
