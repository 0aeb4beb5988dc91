/*
 * Builds and runs the Chipmunk world of a track. Pieces are laid one after another: a ground shape
 * or hinged box starts from the end point its predecessor left and leaves a new one, and sensor
 * circles are placed relative to the last piece. Input is checked before anything enters the
 * space, so a refused piece leaves the space and the end point unchanged. A reset frees the whole
 * world and starts an empty one, after which collision detection has to be initialised again.
 */
#include "physics/KestroPhysics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "physics/ChipmunkCompat.h"
#include "physics/KestroCollisionHandlers.h"
#include "physics/KestroSensorAction.h"
#include "physics/Units.h"

namespace {

// Ground segments and boxes share this group, so a hinged box never collides with the track it is
// joined to or with another box.
constexpr cpGroup kTrackGroup = 2;
const engine::Color4B kGroundMapColour{215, 215, 215, 255};
const engine::Color4B kBoxMapColour{100, 100, 100, 255};

// "x,y" as two floats; missing pieces read as 0.
cpVect readPair(const std::string& text) {
  // strtod skips leading spaces and stops at the first character it can't read, so "12, -5" gives
  // (12, -5) and "12" gives (12, 0).
  const char* s = text.c_str();
  char* end = nullptr;
  const float x = static_cast<float>(std::strtod(s, &end));
  float y = 0.0f;
  if (const char* comma = std::strchr(s, ',')) y = static_cast<float>(std::strtod(comma + 1, nullptr));
  return cpv(x, y);
}

// Rounds to single precision. Out of line: GCC 12's SLP vectoriser folds away a pair of
// double -> float -> double conversions written side by side, which moves the track.
[[gnu::noinline]] float toSingle(double value) { return static_cast<float>(value); }

bool within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool within(cpVect p, double limit) { return within(p.x, limit) && within(p.y, limit); }
bool inWorld(cpVect p) { return within(p, KestroPhysics::kMaxWorldCoordinate); }

// A missing key gives an empty text, which the number parsers then read as 0.
std::string textFor(const engine::Dictionary* dict, const char* key) {
  const engine::String* s = dict->valueForKey(key);
  return s ? s->getString() : std::string();
}

}  // namespace

KestroPhysics::KestroPhysics() { reset(); }

KestroPhysics::~KestroPhysics() {
  // The sink may already be gone; it needs no word of a world that ends with its owner.
  mapPointSink_ = nullptr;
  destroyPhysicsWorld();
}

// Also serves the constructor, where there is no space yet and the teardown returns at once.
void KestroPhysics::reset() {
  destroyPhysicsWorld();
  space_.reset(cpSpaceNew());
  cpSpaceSetGravity(space_.get(), cpv(0, -800));
  cpSpaceSetDamping(space_.get(), 0.9);
  firstShapePending_ = true;
  // Kind 1 means that nothing has been laid yet; ground shapes set 0 and boxes 2.
  // addDynamicBoxShape starts from the origin while it is 1.
  lastLaidKind_ = 1;
  elasticity_ = 0.0f;
  friction_ = 2.0f;
  segmentEndPoint_ = segmentBottomPoint_ = cpvzero;
  previous_ = PreviousShapeData{};
  const double inf = std::numeric_limits<double>::infinity();
  // Inverted infinite bounds, so the first centre becomes both minimum and maximum. They stay
  // infinite while the world is empty.
  minWorldCoords_ = cpv(inf, inf);
  maxWorldCoords_ = cpv(-inf, -inf);
  vehicleStartPoint_ = vehicleFinishPoint_ = cpvzero;
  hasVehicleFinishPoint_ = false;
  recordingMapPoints_ = false;
  isVehicleExploded_ = false;
}

void KestroPhysics::destroyPhysicsWorld() {
  if (!space_) return;
  // Constraints before the bodies they join, then shapes, then bodies; each leaves the space as it
  // goes, and the space takes out what others own (the trucks, the pickups) before it is freed.
  ownedConstraints_.clear();
  ownedShapes_.clear();
  ownedBodies_.clear();
  // These lists hold plain pointers to objects just freed above, so they are emptied with them.
  sensorShapes_.clear();
  groundSegments_.clear();
  dynamicBoxes_.clear();
  // The sensor circles' user data points into these records, so the records go after the shapes.
  sensorLookups_.clear();
  trackSensors_.reset();
  trackActions_.clear();
  if (mapPointSink_) mapPointSink_->clearMapPoints();
  // Last, because the owners above take their objects out of this space as they free them.
  space_.reset();
}

// Advances the world by twice dt, split into equal substeps. The cap of 0.1 per substep means that
// a very long frame slows the world down instead of giving the solver a step too large to stay
// stable.
void KestroPhysics::physicsStep(float dt) {
  const float total = dt + dt;
  float step = total / static_cast<float>(kSubsteps);
  if (static_cast<double>(step) > 0.1) step = 0.1f;
  for (int i = 0; i < kSubsteps; ++i) cpSpaceStep(space_.get(), step);
}

// These three only add the object to the space. The caller still owns and frees it, unlike with
// the addOwned methods below, whose objects are freed with the world.
void KestroPhysics::chipmunkAddDynamicBody(cpBody* body) { cpSpaceAddBody(space_.get(), body); }
void KestroPhysics::chipmunkAddConstraint(cpConstraint* constraint) { cpSpaceAddConstraint(space_.get(), constraint); }
void KestroPhysics::chipmunkAddShape(cpShape* shape) { cpSpaceAddShape(space_.get(), shape); }

cpBody* KestroPhysics::addOwnedBody(cpBody* body) {
  ownedBodies_.emplace_back(cpSpaceAddBody(space_.get(), body));
  return body;
}
cpShape* KestroPhysics::addOwnedShape(cpShape* shape) {
  ownedShapes_.emplace_back(cpSpaceAddShape(space_.get(), shape));
  return shape;
}
cpConstraint* KestroPhysics::addOwnedConstraint(cpConstraint* constraint) {
  ownedConstraints_.emplace_back(cpSpaceAddConstraint(space_.get(), constraint));
  return constraint;
}

// Positive degrees turn clockwise, because the angle is negated first: (1, 0) turned by 90 becomes
// (0, -1).
cpVect KestroPhysics::rotateVectbyAngle(cpVect v, float degrees) {
  const float a = -(degrees * units::kRadiansPerDegreeF);
  const double cs = std::cos(a), sn = std::sin(a);
  return cpv(v.x * cs - v.y * sn, v.x * sn + v.y * cs);
}

// Grows the bounds by a piece's centre, not its outline, so pieces can reach beyond them.
void KestroPhysics::extendWorldBounds(cpVect centre) {
  minWorldCoords_.x = std::fmin(minWorldCoords_.x, centre.x);
  minWorldCoords_.y = std::fmin(minWorldCoords_.y, centre.y);
  maxWorldCoords_.x = std::fmax(maxWorldCoords_.x, centre.x);
  maxWorldCoords_.y = std::fmax(maxWorldCoords_.y, centre.y);
}

// Adds one zero-thickness edge on the space's static body, with the elasticity and friction
// current at the time. Both ends are reported to the map, so the order of calls is also the order
// of the map's points.
cpShape* KestroPhysics::addStaticSegment(cpVect a, cpVect b, int collisionType) {
  cpShape* segment = cpSegmentShapeNew(cpSpaceGetStaticBody(space_.get()), a, b, 0.0);
  cpShapeSetElasticity(segment, elasticity_);
  cpShapeSetFriction(segment, friction_);
  cpShapeSetCollisionType(segment, static_cast<cpCollisionType>(collisionType));
  chipmunk::setShapeGroup(segment, kTrackGroup);
  groundSegments_.push_back(addOwnedShape(segment));
  reportMapPoint(a, kGroundMapColour);
  reportMapPoint(b, kGroundMapColour);
  return segment;
}

// Leaves size, sprite anchor and end point alone: addGroundShapes writes all three afterwards,
// addDynamicBoxShape only the end point.
void KestroPhysics::rememberLaid(int kind, cpVect start, float degrees, cpVect centre, cpShape* shape) {
  lastLaidKind_ = kind;
  previous_.startPoint = start;
  previous_.angle = degrees;
  previous_.centre = centre;
  previous_.lastShape = shape;
}

// Lays the named outline from the config's groundObjects. The vertices are offset, scaled, turned,
// shifted by the anchor and moved to the end of the previous piece, then joined into a closed loop
// of static segments. On refusal the reason goes to problem if given, otherwise to the log, and
// the result is false.
bool KestroPhysics::addGroundShapes(const std::string& name, cpVect scale, cpVect anchor, float degrees,
                                    int collisionType, std::string* problem) {
  auto refuse = [&](const std::string& why) {
    if (problem)
      *problem = why;
    else
      engine::logError("ground shape '%s': %s; not laid", name.c_str(), why.c_str());
    return false;
  };
  // Set ahead of the checks, so even a refused shape restores these values. Boxes laid later use
  // them too.
  elasticity_ = 0.0f;
  friction_ = 2.0f;

  auto* groundObjects = config_ ? config_->objectForKeyAs<engine::Dictionary>("groundObjects") : nullptr;
  auto* definition = groundObjects ? groundObjects->objectForKeyAs<engine::Dictionary>(name) : nullptr;
  if (!definition) return refuse("no such ground shape");
  auto* vectors = definition->objectForKeyAs<engine::Array>("vectors");
  const int n = vectors ? static_cast<int>(vectors->count()) : 0;
  if (n < 2) return refuse("needs at least two vertices, has " + std::to_string(n));
  // Index of the vertex where the next piece joins on; a missing entry reads as 0, the first
  // vertex.
  const int segEnd = std::atoi(textFor(definition, "segmentEndCoord").c_str());
  if (segEnd < 0 || segEnd >= n)
    return refuse("segmentEndCoord " + std::to_string(segEnd) + " is outside its " + std::to_string(n) + " vertices");
  const float offsetY = static_cast<float>(std::strtod(textFor(definition, "shapeDefaultOffsetY").c_str(), nullptr));
  const cpVect spriteAnchor = readPair(textFor(definition, "spriteAnchorPoint"));
  if (!within(offsetY, kMaxDefinitionNumber)) return refuse("shapeDefaultOffsetY is not a finite number in range");
  if (!within(spriteAnchor, kMaxDefinitionNumber)) return refuse("spriteAnchorPoint is not a finite point in range");
  if (!within(scale, kMaxDefinitionNumber) || !within(anchor, kMaxDefinitionNumber) ||
      !within(degrees, kMaxDefinitionNumber))
    return refuse("scale, anchor or angle is not a finite number in range");

  float minX = 4000000, minY = 4000000, minRX = 4000000, minRY = 4000000;
  float maxX = -4000000, maxY = -4000000, maxRX = -4000000, maxRY = -4000000;
  std::vector<cpVect> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto* text = vectors->objectAtIndexAs<engine::String>(static_cast<std::size_t>(i));
    const cpVect v = readPair(text ? text->getString() : std::string());
    const float x = static_cast<float>(v.x), y = static_cast<float>(v.y);
    if (!within(x, kMaxDefinitionNumber) || !within(y, kMaxDefinitionNumber))
      return refuse("vertex " + std::to_string(i) + " '" + (text ? text->getString() : std::string()) +
                    "' is not a finite point in range");
    // Extents are taken twice: before the turn for the piece's size, after it for the anchor
    // shift. A 100 by 20 piece turned by 90 degrees keeps the size 100 by 20, but its turned
    // extents are 20 by 100.
    const float sx = toSingle(x * scale.x);
    const float sy = toSingle(static_cast<float>(y + offsetY) * scale.y);
    if (sx < minX) minX = sx;
    if (sx > maxX) maxX = sx;
    if (sy < minY) minY = sy;
    if (sy > maxY) maxY = sy;
    const cpVect turned = rotateVectbyAngle(cpv(sx, sy), degrees);
    const float rx = toSingle(turned.x), ry = toSingle(turned.y);
    if (rx < minRX) minRX = rx;
    if (rx > maxRX) maxRX = rx;
    if (ry < minRY) minRY = ry;
    if (ry > maxRY) maxRY = ry;
    p[static_cast<std::size_t>(i)] = cpv(rx, ry);
  }
  const float wR = maxRX - minRX, hR = maxRY - minRY;
  cpVect sum = cpvzero;
  for (cpVect& q : p) {
    // The anchor is a fraction of the turned extents: with 20 by 100 and anchor (0.5, 0), each
    // vertex moves 10 to the right.
    q = cpvadd(q, cpv(wR * anchor.x, hR * anchor.y));
    sum = cpvadd(sum, q);
  }
  const cpVect centroid = cpvmult(sum, 1.0f / static_cast<float>(n));
  const cpVect size = cpv(maxX - minX, maxY - minY);

  cpVect origin = firstShapePending_ ? cpvzero : segmentEndPoint_;
  // The last check, made on each final vertex while nothing has been added or changed, so refusing
  // here needs no undoing.
  for (const cpVect& q : p)
    if (!inWorld(cpvadd(q, origin)))
      return refuse("it would lie outside the world (a coordinate beyond +-1e9 or not finite)");
  firstShapePending_ = false;
  const cpVect centre = cpvadd(origin, centroid);
  reportMapPoint(centre, kGroundMapColour);
  reportMapPoint(centre, kGroundMapColour);
  extendWorldBounds(centre);

  auto at = [&](int k) { return cpvadd(p[static_cast<std::size_t>(k)], origin); };
  // Walks the outline once, starting and ending at the joining vertex. With 5 vertices and segEnd
  // 2 the edges are 2-3, 3-4, the closing 4-0, then 0-1 and 1-2.
  for (int k = segEnd; k <= n - 2; ++k) addStaticSegment(at(k), at(k + 1), collisionType);
  cpShape* closing = addStaticSegment(at(n - 1), at(0), collisionType);
  for (int k = 0; k < segEnd; ++k) addStaticSegment(at(k), at(k + 1), collisionType);

  rememberLaid(0, at(0), degrees, centre, closing);
  previous_.size = size;
  previous_.spriteAnchorPoint = spriteAnchor;

  const cpVect e = at(segEnd);
  const cpVect d = cpvsub(e, previous_.startPoint);
  // 20·d first, then the division: with d = 0 that is 0 / tiny = 0, where 20 / tiny is infinite.
  const double len = std::sqrt(cpvdot(d, d)) + 2.2250738585072014e-308;
  // Pulls the end back 20 units towards the start, so the next piece overlaps this one. From (0,
  // 0) to (300, 400) the length is 500, and the end becomes (288, 384).
  segmentEndPoint_ = cpvsub(e, cpv(20.0 * d.x / len, 20.0 * d.y / len));
  previous_.endPoint = segmentEndPoint_;
  // Half the unturned height below the end point, measured along the piece's own downward
  // direction. Boxes laid with fromBottom start here.
  segmentBottomPoint_ = cpvadd(segmentEndPoint_, rotateVectbyAngle(cpv(0, -static_cast<float>(size.y * 0.5)), degrees));
  return true;
}

// Lays a box of mass 100, pinned to the world at its hinge and held at its angle by a spring or a
// fixed limit. Position counts in box widths and heights from the previous end, and the two
// unnamed floats are ignored. A refusal returns empty constraints and reports as addGroundShapes
// does.
DynamicBoxConstraints KestroPhysics::addDynamicBoxShape(cpVect position, engine::Size boxSize, cpVect hinge,
                                                        float degrees, float, float, bool springy, bool fromBottom,
                                                        std::string* problem) {
  auto refuse = [&](const std::string& why) {
    if (problem)
      *problem = why;
    else
      engine::logError("dynamic box: %s; not laid", why.c_str());
    return DynamicBoxConstraints{};
  };
  const double w = boxSize.width, h = boxSize.height;
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "size %gx%g at (%g, %g), hinge (%g, %g), angle %g", w, h, position.x,
                position.y, hinge.x, hinge.y, static_cast<double>(degrees));
  // Written as a negated comparison so that NaN is refused as well.
  if (!(w > 0.0) || !(h > 0.0) || !within(w, kMaxDefinitionNumber) || !within(h, kMaxDefinitionNumber))
    return refuse(std::string(numbers) + ": a box needs a positive, finite size up to 1e6");
  if (!within(position, kMaxDefinitionNumber) || !within(hinge, kMaxDefinitionNumber) ||
      !within(degrees, kMaxDefinitionNumber))
    return refuse(std::string(numbers) + ": not finite numbers in range");
  const cpVect from = lastLaidKind_ == 1 ? cpvzero : (fromBottom ? segmentBottomPoint_ : segmentEndPoint_);
  // No point of the box is farther from its corner than the diagonal, which is less than w + h.
  // Testing this wider margin both ways therefore covers the box at any angle.
  const double reach = 2 * (w + h);
  if (!inWorld(cpvadd(from, cpv(position.x * w + reach, position.y * h + reach))) ||
      !inWorld(cpvadd(from, cpv(position.x * w - reach, position.y * h - reach))))
    return refuse(std::string(numbers) + ": it would lie outside the world");
  cpBody* body = addOwnedBody(cpBodyNew(100, cpMomentForBox(100, w, h)));

  if (lastLaidKind_ == 1) segmentEndPoint_ = cpvzero;
  const double x0 = segmentEndPoint_.x + position.x * w;
  const double y0 = segmentEndPoint_.y + position.y * h;
  const cpVect corner = fromBottom ? cpvadd(segmentBottomPoint_, cpv(position.x * w, position.y * h)) : cpv(x0, y0);
  // The corner is the box's upper left. A 100 by 20 box at angle 0 with its corner at (80, 0) has
  // its centre at (130, -10).
  const cpVect centre = cpvadd(corner, rotateVectbyAngle(cpv(w / 2, -h / 2), degrees));
  extendWorldBounds(centre);

  // Position and angle must be set before the joints are made, because cpBodyLocalToWorld reads
  // them to find the hinge in the world.
  cpBodySetPosition(body, centre);
  const float a = degrees * units::kRadiansPerDegreeF;
  cpBodySetAngle(body, -a);

  cpBody* world = cpSpaceGetStaticBody(space_.get());
  // The hinge is a fraction of the box from its lower left: (0, 0) is that corner, (0.5, 0.5) the
  // centre.
  const cpVect local = cpv(-w / 2 + w * hinge.x, -h / 2 + h * hinge.y);
  // With minimum and maximum length 0 the slide joint keeps both anchors together, so the box can
  // only turn about its hinge.
  cpConstraint* slide = addOwnedConstraint(cpSlideJointNew(world, body, cpBodyLocalToWorld(body, local), local, 0, 0));
  // The signs differ because Chipmunk's spring measures the first body's angle minus the second's,
  // and the limit joint the second's minus the first's. The static body stands at 0 and the box at
  // -a, so both hold the box at the angle it was laid.
  cpConstraint* angle = addOwnedConstraint(springy ? cpDampedRotarySpringNew(world, body, +a, 1000000000.0, 100000.0)
                                                   : cpRotaryLimitJointNew(world, body, -a, -a));

  cpShape* box = cpBoxShapeNew(body, w, h, 0.0);
  cpShapeSetElasticity(box, elasticity_);
  cpShapeSetFriction(box, friction_);
  cpShapeSetCollisionType(box, kCollisionTrack);
  chipmunk::setShapeGroup(box, kTrackGroup);
  addOwnedShape(box);

  dynamicBoxes_.push_back({body, box, {angle, slide}, w, h, hinge, degrees});

  rememberLaid(2, cpv(x0, y0), degrees, centre, box);
  // The path goes on from the far end of the turned top edge, with no pull-back. A width of 100 at
  // 30 degrees moves the end by about (86.6, -50).
  segmentEndPoint_ = cpv(x0 + w * std::cos(-a), y0 + w * std::sin(-a));
  previous_.endPoint = segmentEndPoint_;

  const cpVect upperRight = cpBodyLocalToWorld(body, cpv(w / 2, h / 2));
  reportMapPoint(upperRight, kBoxMapColour);
  reportMapPoint(upperRight, kBoxMapColour);
  reportMapPoint(cpBodyLocalToWorld(body, cpv(w / 2, -h / 2)), kBoxMapColour);
  reportMapPoint(cpBodyLocalToWorld(body, cpv(-w / 2, -h / 2)), kBoxMapColour);
  reportMapPoint(cpBodyLocalToWorld(body, cpv(-w / 2, h / 2)), kBoxMapColour);
  reportMapPoint(upperRight, kBoxMapColour);
  return {angle, slide};
}

void KestroPhysics::reportMapPoint(cpVect point, engine::Color4B colour) {
  if (recordingMapPoints_ && mapPointSink_) mapPointSink_->addMapPoint(point, colour);
}

// The returned index is the number to pass to addToPreviousShape; a touched sensor hands it to
// getSensorData to find this action. The array is made on demand because the teardown drops it.
int KestroPhysics::createSensorAction() {
  if (!trackSensors_) trackSensors_ = engine::Array::create();
  KestroSensorAction* action = KestroSensorAction::create();
  action->setPhysics(this);
  trackSensors_->addObject(action);
  return static_cast<int>(trackSensors_->count()) - 1;
}

KestroSensorAction* KestroPhysics::getSensorData(int index) const {
  if (!trackSensors_ || index < 0) return nullptr;
  return trackSensors_->objectAtIndexAs<KestroSensorAction>(static_cast<std::size_t>(index));
}

// Places a sensor circle at a fraction of the last recorded size from the previous start, without
// turning the offset. Start (100, 0), size (200, 40) and offset (0.5, 1) give (200, 40). The
// centre is returned even when the circle is refused.
cpVect KestroPhysics::addToPreviousShape(int lookupNumber, float radius, cpVect offset) {
  const cpVect centre = cpvadd(previous_.startPoint, cpv(offset.x * previous_.size.x, offset.y * previous_.size.y));
  if (!(radius >= 0) || !within(radius, kMaxWorldCoordinate) || !inWorld(centre)) {
    engine::logError("sensor circle of radius %g at (%g, %g): not a finite, non-negative size in the world; not laid",
                     radius, centre.x, centre.y);
    return centre;
  }
  cpShape* circle = cpCircleShapeNew(cpSpaceGetStaticBody(space_.get()), radius, centre);
  cpShapeSetSensor(circle, cpTrue);
  cpShapeSetCollisionType(circle, kCollisionSensor);
  // Allocated one by one, so the address kept in the circle's user data stays valid when the
  // vector grows.
  sensorLookups_.push_back(std::make_unique<t_sensorLookupNumber>(t_sensorLookupNumber{lookupNumber}));
  cpShapeSetUserData(circle, sensorLookups_.back().get());
  sensorShapes_.push_back(addOwnedShape(circle));
  return centre;
}

// Only records which joints an action number refers to; ownership of the constraints does not
// change.
void KestroPhysics::addToTrackActionTheRotaryLimitConstraint(cpConstraint* angleConstraint, cpConstraint* slideJoint,
                                                             int actionNumber) {
  trackActions_.push_back({angleConstraint, slideJoint, actionNumber});
}

// Has to be called again after each reset, since the handlers vanish with the old space.
void KestroPhysics::initCollisionDetection() { registerKestroCollisionHandlers(space_.get(), this); }
