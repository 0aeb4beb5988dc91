/*
 * Takes Chipmunk objects out of their space and frees them. Chipmunk hands the objects of a space
 * or body to a callback one by one, so the small collectors fill vectors first and the removals
 * then walk those vectors. Constraints leave before shapes, and shapes before bodies, so that
 * nothing left in the space refers to a body already taken out.
 */
#include "physics/ChipmunkCompat.h"

namespace chipmunk {
namespace {

// The out pointer must lead to a vector of exactly this pointer type, since the cast from void*
// checks nothing.
void collectConstraint(cpConstraint* constraint, void* out) {
  static_cast<std::vector<cpConstraint*>*>(out)->push_back(constraint);
}
void collectShape(cpShape* shape, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(shape); }
void collectBody(cpBody* body, void* out) { static_cast<std::vector<cpBody*>*>(out)->push_back(body); }
void collectBodyConstraint(cpBody*, cpConstraint* constraint, void* out) { collectConstraint(constraint, out); }
void collectBodyShape(cpBody*, cpShape* shape, void* out) { collectShape(shape, out); }

}  // namespace

std::vector<cpShape*> shapesOf(cpBody* body) {
  std::vector<cpShape*> shapes;
  if (body) cpBodyEachShape(body, collectBodyShape, &shapes);
  return shapes;
}

void freeShape(cpShape* shape) {
  if (!shape) return;
  if (cpSpace* space = cpShapeGetSpace(shape)) cpSpaceRemoveShape(space, shape);
  cpShapeFree(shape);
}

void freeConstraint(cpConstraint* constraint) {
  if (!constraint) return;
  if (cpSpace* space = cpConstraintGetSpace(constraint)) cpSpaceRemoveConstraint(space, constraint);
  cpConstraintFree(constraint);
}

void freeBody(cpBody* body) {
  if (!body) return;
  if (cpSpace* space = cpBodyGetSpace(body)) {
    std::vector<cpConstraint*> constraints;
    cpBodyEachConstraint(body, collectBodyConstraint, &constraints);
    // Constraints and shapes are only taken out here, not freed, because their owners still hold
    // them.
    for (cpConstraint* c : constraints) cpSpaceRemoveConstraint(space, c);
    // shapesOf returns its own list, which matters because each removal unlinks a shape from the
    // body.
    for (cpShape* s : shapesOf(body)) cpSpaceRemoveShape(space, s);
    cpSpaceRemoveBody(space, body);
  }
  cpBodyFree(body);
}

SpaceContents removeEverything(cpSpace* space) {
  SpaceContents contents;
  cpSpaceEachConstraint(space, collectConstraint, &contents.constraints);
  cpSpaceEachShape(space, collectShape, &contents.shapes);
  cpSpaceEachBody(space, collectBody, &contents.bodies);
  for (cpConstraint* c : contents.constraints) cpSpaceRemoveConstraint(space, c);
  for (cpShape* s : contents.shapes) cpSpaceRemoveShape(space, s);
  for (cpBody* b : contents.bodies) cpSpaceRemoveBody(space, b);
  return contents;
}

void freeSpace(cpSpace* space) {
  if (!space) return;
  // The returned lists are dropped, since the objects in them still belong to their owners.
  removeEverything(space);
  cpSpaceFree(space);
}

}  // namespace chipmunk
