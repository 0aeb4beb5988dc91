#pragma once

// The few places where Chipmunk 7 differs from the 6.x behaviour the game was tuned on.

#include <chipmunk/chipmunk.h>

#include <vector>

namespace chipmunk {

// Shapes of one non-zero group never collide with each other.
inline void setShapeGroup(cpShape* shape, cpGroup group) {
  cpShapeSetFilter(shape, cpShapeFilterNew(group, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
}

// A world-space impulse at the body's centre (7's local-point form would turn it with the body).
inline void applyImpulseAtCentre(cpBody* body, cpVect impulse) {
  cpBodyApplyImpulseAtWorldPoint(body, impulse, cpBodyGetPosition(body));
}

inline void resetForces(cpBody* body) {
  cpBodySetForce(body, cpvzero);
  cpBodySetTorque(body, 0.0);
}

// Ownership rule: whoever made an object frees it, after taking it out of its space if it is still in
// one. A space's removal unlinks shapes from their body, so owners keep their own lists of shapes.
std::vector<cpShape*> shapesOf(cpBody* body);
void freeShape(cpShape* shape);
void freeConstraint(cpConstraint* constraint);
// Also takes the constraints still joined to the body out of the space (their owners free them).
void freeBody(cpBody* body);

// Removes every constraint, shape and non-static body from the space, collected first because
// Chipmunk forbids changing a space while it is walked.
struct SpaceContents {
  std::vector<cpConstraint*> constraints;
  std::vector<cpShape*> shapes;
  std::vector<cpBody*> bodies;
};
SpaceContents removeEverything(cpSpace* space);
// Takes out what is left (see removeEverything), then frees the space and its static body.
void freeSpace(cpSpace* space);

}  // namespace chipmunk
