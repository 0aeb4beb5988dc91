/*
 * Turns one truck's dictionary entry into a VehicleTruckDefinition and checks its numbers before
 * bodies and joints are made from them. parse reads the entry through a single
 * VehiclePropertyReader and hands back either a complete definition or nothing with a reason.
 * validate then works on the parsed fields alone and collects its complaints instead of stopping
 * at the first. It relies on parse for some rules, such as rejecting a negative circle radius.
 * keys names the same properties in dotted form, so a property added to parse has to be added
 * there too.
 */
#include "vehicle/VehicleTruckDefinition.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehiclePropertyReader.h"

namespace {

using Point = VehicleTruckDefinition::Point;
using Circle = VehicleTruckDefinition::Circle;

// The attribute makes the compiler check the arguments against the pattern, as it does for printf.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...) {
  // Longer text is cut to 255 characters plus the terminator; vsnprintf never writes past the
  // buffer.
  char line[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(line, sizeof line, pattern, args);
  va_end(args);
  // The return type makes a std::string copy of the text, so nothing points into the local buffer
  // afterwards.
  return line;
}

}  // namespace

const std::set<std::string>& VehicleTruckDefinition::keys() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const std::set<std::string> keys = {
      "maxAngularVelocity",
      "balanceStabilizationFactor",
      "mass.vehicleBody",
      "mass.frontWheel",
      "mass.rearWheel",
      "elasticity.vehicleBody",
      "elasticity.frontWheel",
      "elasticity.rearWheel",
      "friction.vehicleBody",
      "friction.frontWheel",
      "friction.rearWheel",
      "wheels.maxWheelTorque",
      "wheels.coastingWheelTorque",
      "wheels.maxWheelRate",
      "wheels.frontWheelRadius",
      "wheels.rearWheelRadius",
      "wheels.springConstantFrontWheel",
      "wheels.springDampingFrontWheel",
      "wheels.springConstantRearWheel",
      "wheels.springDampingRearWheel",
      "wheels.frontSuspensionMountOffsetOnVehicle_x",
      "wheels.frontSuspensionMountOffsetOnVehicle_y",
      "wheels.frontWheelOffset_x",
      "wheels.frontWheelOffset_y",
      "wheels.rearSuspensionMountOffsetOnVehicle_x",
      "wheels.rearSuspensionMountOffsetOnVehicle_y",
      "wheels.rearWheelOffset_x",
      "wheels.rearWheelOffset_y",
      "topShapes[].x",
      "topShapes[].y",
      "topShapes[].r",
      "bottomShapes[].x",
      "bottomShapes[].y",
      "bottomShapes[].r",
      "graphics.frontSuspensionMinimumScale",
      "graphics.rearSuspensionMinimumScale",
      "graphics.frontSuspensionSpriteDynamicScaleFactor",
      "graphics.rearSuspensionSpriteDynamicScaleFactor",
      "graphics.vehicleSpriteOffset_x",
      "graphics.vehicleSpriteOffset_y",
  };
  return keys;
}

std::optional<VehicleTruckDefinition> VehicleTruckDefinition::parse(const engine::Dictionary* entry,
                                                                    std::string& problem) {
  VehicleTruckDefinition d;
  // The lambdas below share this one reader by reference, so a failure in any section or circle
  // shows up in the single ok() test at the end.
  VehiclePropertyReader read(entry);
  d.maxAngularVelocity = read.number("maxAngularVelocity");
  d.balanceStabilizationFactor = read.number("balanceStabilizationFactor");
  // mass, elasticity and friction hold the same three names, so one lambda fills all three; the
  // section name alone tells their paths apart.
  const auto parts = [&](const char* section, Parts& into) {
    into.vehicleBody = read.number(section, "vehicleBody");
    into.frontWheel = read.number(section, "frontWheel");
    into.rearWheel = read.number(section, "rearWheel");
  };
  parts("mass", d.mass);
  parts("elasticity", d.elasticity);
  parts("friction", d.friction);
  d.maxWheelTorque = read.number("wheels", "maxWheelTorque");
  d.coastingWheelTorque = read.number("wheels", "coastingWheelTorque");
  d.maxWheelRate = read.number("wheels", "maxWheelRate");
  d.frontWheelRadius = read.number("wheels", "frontWheelRadius");
  d.rearWheelRadius = read.number("wheels", "rearWheelRadius");
  d.springConstantFront = read.number("wheels", "springConstantFrontWheel");
  d.springDampingFront = read.number("wheels", "springDampingFrontWheel");
  d.springConstantRear = read.number("wheels", "springConstantRearWheel");
  d.springDampingRear = read.number("wheels", "springDampingRearWheel");
  // Joins the two keys of a point: "frontWheelOffset" is read from "frontWheelOffset_x" and
  // "frontWheelOffset_y". x is read first, so when both are bad the x path is the one reported.
  const auto point = [&](const char* section, const char* name) {
    const std::string key(name);
    const float x = read.number(section, key + "_x");
    return Point{x, read.number(section, key + "_y")};
  };
  d.frontMountOffset = point("wheels", "frontSuspensionMountOffsetOnVehicle");
  d.frontWheelOffset = point("wheels", "frontWheelOffset");
  d.rearMountOffset = point("wheels", "rearSuspensionMountOffsetOnVehicle");
  d.rearWheelOffset = point("wheels", "rearWheelOffset");
  d.frontSuspensionMinimumScale = read.number("graphics", "frontSuspensionMinimumScale");
  d.rearSuspensionMinimumScale = read.number("graphics", "rearSuspensionMinimumScale");
  d.frontSuspensionDynamicScaleFactor = read.number("graphics", "frontSuspensionSpriteDynamicScaleFactor");
  d.rearSuspensionDynamicScaleFactor = read.number("graphics", "rearSuspensionSpriteDynamicScaleFactor");
  d.vehicleSpriteOffset = point("graphics", "vehicleSpriteOffset");

  const auto circles = [&](const char* key, std::vector<Circle>& into) {
    const engine::Array* list = read.array(key);
    // A null list counts as empty, which keeps the loop below from touching it.
    const std::size_t count = list ? list->count() : 0;
    // Gives each entry a slot up front, so into[i] is valid and keeps the entry's own index, the
    // number that validate prints.
    into.assign(count, Circle{});
    for (std::size_t i = 0; i < count; ++i) {
      const auto* circle = list->objectAtIndexAs<engine::Dictionary>(i);
      // Names the element in messages: the x of the second top circle is "topShapes/1/x", as
      // indices start at 0.
      const std::string path = std::string(key) + "/" + std::to_string(i) + "/";
      const float x = read.numberIn(circle, "x", path + "x");
      into[i].centre = Point{x, read.numberIn(circle, "y", path + "y")};
      into[i].radius = read.numberIn(circle, "r", path + "r");
      // A negative radius is a number, so reading it succeeds and it has to be failed by hand.
      // validate checks only the upper limit of a radius and depends on this.
      if (into[i].radius < 0) read.fail(path + "r");
    }
  };
  circles("topShapes", d.topShapes);
  circles("bottomShapes", d.bottomShapes);
  // Reading carries on after a failure, so d may be half filled here; it is dropped and only the
  // reason leaves. On success the caller's problem string is left untouched.
  if (!read.ok()) {
    problem = read.problem() + " is missing or not a number";
    return std::nullopt;
  }
  return d;
}

// Each block appends to the same list and none returns early, so one call can report several
// faults. Later blocks therefore also run on values that an earlier one has already rejected.
std::vector<std::string> VehicleTruckDefinition::validate() const {
  std::vector<std::string> problems;
  // Chipmunk aborts on a non-positive mass or moment and on any non-finite body state, and an
  // absurd value blows the truck up within a few steps; the ranges are wide around real trucks.
  const struct {
    const char* path;
    double value, min, max;
  } ranges[] = {{"mass/vehicleBody", mass.vehicleBody, kMinMass, kMaxMass},
                {"mass/frontWheel", mass.frontWheel, kMinMass, kMaxMass},
                {"mass/rearWheel", mass.rearWheel, kMinMass, kMaxMass},
                {"wheels/frontWheelRadius", frontWheelRadius, 0.5, kMaxLength},
                {"wheels/rearWheelRadius", rearWheelRadius, 0.5, kMaxLength},
                {"elasticity/vehicleBody", elasticity.vehicleBody, 0, 2},
                {"elasticity/frontWheel", elasticity.frontWheel, 0, 2},
                {"elasticity/rearWheel", elasticity.rearWheel, 0, 2},
                {"friction/vehicleBody", friction.vehicleBody, 0, 100},
                {"friction/frontWheel", friction.frontWheel, 0, 100},
                {"friction/rearWheel", friction.rearWheel, 0, 100},
                {"wheels/maxWheelTorque", maxWheelTorque, 0, 1e9},
                {"wheels/coastingWheelTorque", coastingWheelTorque, 0, 1e9},
                {"wheels/maxWheelRate", maxWheelRate, 0, 1e4},
                {"wheels/springConstantFrontWheel", springConstantFront, 0, 1e9},
                {"wheels/springDampingFrontWheel", springDampingFront, 0, 1e7},
                {"wheels/springConstantRearWheel", springConstantRear, 0, 1e9},
                {"wheels/springDampingRearWheel", springDampingRear, 0, 1e7},
                {"maxAngularVelocity", maxAngularVelocity, 0, 1e4},
                {"balanceStabilizationFactor", balanceStabilizationFactor, -1e4, 1e4},
                {"wheels/frontSuspensionMountOffsetOnVehicle_x", frontMountOffset.x, -kMaxLength, kMaxLength},
                {"wheels/frontSuspensionMountOffsetOnVehicle_y", frontMountOffset.y, -kMaxLength, kMaxLength},
                {"wheels/frontWheelOffset_x", frontWheelOffset.x, -kMaxLength, kMaxLength},
                {"wheels/frontWheelOffset_y", frontWheelOffset.y, -kMaxLength, kMaxLength},
                {"wheels/rearSuspensionMountOffsetOnVehicle_x", rearMountOffset.x, -kMaxLength, kMaxLength},
                {"wheels/rearSuspensionMountOffsetOnVehicle_y", rearMountOffset.y, -kMaxLength, kMaxLength},
                {"wheels/rearWheelOffset_x", rearWheelOffset.x, -kMaxLength, kMaxLength},
                {"wheels/rearWheelOffset_y", rearWheelOffset.y, -kMaxLength, kMaxLength}};
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is reported too.
  // The bounds themselves are allowed: a wheel radius of 0.5 passes, while 0.4 gives
  // "wheels/frontWheelRadius is 0.4, outside 0.5 .. 10000".
  for (const auto& r : ranges)
    if (!(r.value >= r.min && r.value <= r.max))
      problems.push_back(format("%s is %g, outside %g .. %g", r.path, r.value, r.min, r.max));
  const struct {
    const char* key;
    // A reference, not a copy; the table lives only within this call, while the definition's
    // vectors stay put.
    const std::vector<Circle>& circles;
  } outlines[] = {{"topShapes", topShapes}, {"bottomShapes", bottomShapes}};
  for (const auto& outline : outlines)
    for (std::size_t i = 0; i < outline.circles.size(); ++i) {
      const Circle& c = outline.circles[i];
      // Centre and radius are limited separately, so a circle at x = 10000 with radius 10000 still
      // passes although its edge reaches 20000.
      if (!(c.radius <= kMaxLength && std::fabs(c.centre.x) <= kMaxLength && std::fabs(c.centre.y) <= kMaxLength))
        problems.push_back(format("%s/%zu is outside +-%g", outline.key, i, kMaxLength));
    }
  // A suspension whose mount sits on its wheel has no groove to slide in and no direction to
  // spring along: Chipmunk turns it into NaN at the first step.
  const struct {
    const char* path;
    Point mount, wheel;
  } suspensions[] = {{"wheels/frontSuspensionMountOffsetOnVehicle", frontMountOffset, frontWheelOffset},
                     {"wheels/rearSuspensionMountOffsetOnVehicle", rearMountOffset, rearWheelOffset}};
  for (const auto& suspension : suspensions) {
    // Both offsets are measured from the chassis, so their difference is the suspension itself.
    // Mount (30, -5) and wheel (30, -25) give dx = 0, dy = 20 and a length of 20.
    const double dx = suspension.mount.x - suspension.wheel.x, dy = suspension.mount.y - suspension.wheel.y;
    // buildConstraints uses this same distance as the spring's rest length.
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= kMinSuspensionLength))
      problems.push_back(
          format("%s is %g from its wheel, less than %g", suspension.path, length, kMinSuspensionLength));
  }
  // A spring is integrated step by step: stiffer than the step can follow, it rings up without
  // bound. Keep w·dt at most 1 for the lighter pair it joins (w² = k / reduced mass).
  const double step = 0.1 / KestroPhysics::kSubsteps;
  const struct {
    const char* path;
    double stiffness, wheelMass;
  } springs[] = {{"wheels/springConstantFrontWheel", springConstantFront, mass.frontWheel},
                 {"wheels/springConstantRearWheel", springConstantRear, mass.rearWheel}};
  for (const auto& spring : springs) {
    const double body = mass.vehicleBody;
    // The reduced mass is smaller than either mass: a body of 30 and a wheel of 10 give 300 / 40 =
    // 7.5. A light wheel thus lowers the stiffness allowed, however heavy the chassis is.
    const double reduced = body * spring.wheelMass / (body + spring.wheelMass);
    // This is (w·dt)² > 1, which avoids a square root. Solved for the stiffness it gives the limit
    // printed in the message, reduced / step²; with a reduced mass of 7.5 that is 7.5 / step².
    // More substeps shorten the step and raise the limit.
    if (spring.stiffness * step * step / reduced > 1.0)
      problems.push_back(format("%s is %g, too stiff for its masses (at most %g)", spring.path, spring.stiffness,
                                reduced / (step * step)));
  }
  // An empty list means that no check objected.
  return problems;
}
