#pragma once

#include <chipmunk/chipmunk.h>

class KestroPhysics;

// The world's collision callbacks. Each runs inside the physics step and only writes state that
// the next frame reads: contact counters, crash force, sensor firing, pickups, health.
cpBool vehicleStartContactingSensor(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool vehicleContactingSensor(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool frontWheelContactingTrack(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool rearWheelContactingTrack(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool vehicleTopStartContactingTrack(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool vehicleTopContactingTrack(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool startContactCollectableObject(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool contactCollectableObject(cpArbiter* arb, cpSpace* space, cpDataPointer data);
cpBool startContactExplodeVehicle(cpArbiter* arb, cpSpace* space, cpDataPointer data);

// Registers all of them on the space, with the physics world as their data.
void registerKestroCollisionHandlers(cpSpace* space, KestroPhysics* physics);
