/*
 * Turns a world's script text into ground, pickups, sensors and background by running it line by
 * line. runText splits the text and tracks the position, parseScriptLines looks the first word up
 * in commandTable, checkArguments tests the rest, and a handler does the work; group fills in its
 * parameters and feeds its text back to runText. Handlers build on the ground's end point, the
 * previous shape and the saved slots, so the order of the script lines matters. A line with bad
 * arguments is reported and skipped, while a passed expansion limit ends the world.
 */
#include "world/KestroWorldBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/TextUtility.h"
#include "engine/base/Log.h"
#include "engine/base/Random48.h"
#include "engine/base/String.h"
#include "interfaces/GameMode.h"
#include "interfaces/WorldBuildSink.h"
#include "physics/KestroPhysics.h"
#include "physics/KestroSensorAction.h"
#include "physics/Units.h"
#include "scenery/KestroBackgroundParallax.h"
#include "world/KestroGround.h"
#include "world/LevelScriptParser.h"

using P = LevelScriptParser;

namespace {

// Argument kinds by position: t text, f float, i integer, l long, p point, c colour, x anything.
// Commands with optional arguments are checked only when they carry them.
struct Signature {
  const char* kinds;
  // When set, the kinds are checked for a line with exactly one argument; with another count the
  // handlers ignore the arguments.
  bool optional;
};

// In this table p, c and f have their values or components tested; the other letters just require
// the argument to be there. A command without an entry, such as startGPS, runs unchecked. The
// hinge of dynamicBox is x because it may be something other than a point; its handler tests it.
const std::unordered_map<std::string, Signature>& signatures() {
  static const std::unordered_map<std::string, Signature> table = {
      {"group", {"t", false}},
      {"dynamicBox", {"tppxfii", false}},
      {"turbo", {"tpptfftff", false}},
      {"cashBonusLevel", {"il", false}},
      {"cashBonus", {"tpp", false}},
      {"star", {"tpp", false}},
      {"move", {"p", true}},
      {"vehicleStartPoint", {"p", true}},
      {"vsp", {"p", true}},
      {"vehicleFinishPoint", {"t", true}},
      {"raceTimerCountDown", {"f", true}},
      {"cameraFinishDestination", {"p", true}},
      {"startLightAssembly", {"p", true}},
      {"startDrawCustomGLBase", {"cc", false}},
      {"parallax", {"t", false}},
      {"zoomSettings", {"xxxf", false}},
      {"parallaxLayer", {"tpfip", false}},
      {"background", {"tpiffp", false}},
      {"backgroundGradient", {"ccccpc", false}},
      {"backgroundImage", {"ti", false}},
      {"movingSprite", {"tppip", false}},
      {"lastObjProperties", {"p", false}},
  };
  return table;
}

// The argument kinds of each form of `shape`, by token count.
const char* shapeKinds(std::size_t tokens) {
  // Two to five tokens are the short forms that repeat parts of the previous shape. From eight on,
  // the eighth token is an angle factor and further ones are ignored. A line with the command word
  // alone has no form and gets nullptr.
  switch (tokens) {
    case 2:
      return "f";
    case 3:
      return "pf";
    case 4:
      return "ppf";
    case 5:
      return "tppf";
    case 6:
      return "ttppf";
    case 7:
      return "ttppfs";
    default:
      return tokens >= 8 ? "ttppfsf" : nullptr;
  }
}

// Script numbers are sizes in units of a shape, offsets and angles; none comes near this, and
// anything beyond it (or not finite) would reach the physics as an absurd body state.
bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= KestroWorldBuilder::kMaxScriptNumber; }
bool usable(cpVect p) { return usable(p.x) && usable(p.y); }

std::string unusable(std::size_t i, const std::string& token) {
  return "argument " + std::to_string(i) + " '" + token + "' is not a finite number within +-" +
         std::to_string(static_cast<long>(KestroWorldBuilder::kMaxScriptNumber));
}

// The numbers of a sensor specification, when it makes a sensor.
std::string checkSensor(std::size_t i, const std::string& token) {
  if (P::isCrashSensor(token)) return {};
  const int pieces = P::getSensorParamCountFromCmdKVP(token);
  if (pieces != 5) return {};
  const SensorValues s = P::getSensorValuesFromCmdKVP(token);
  // The shape handler makes no sensor for a number below 1, so the remaining values would not be
  // used.
  if (s.number < 1) return {};
  bool ok = usable(s.radiusFactor) && usable(s.maxBias) && usable(s.position);
  // The action value is still text here and is converted the way the shape handler does it, so the
  // number tested is the number used.
  if (s.actionKey == "actionAngle") ok = ok && usable(static_cast<float>(std::strtod(s.actionValue.c_str(), nullptr)));
  if (s.actionKey == "actionMoveBy") ok = ok && usable(P::getPointFromCommaSeparatedString(s.actionValue));
  if (!ok) return unusable(i, token);
  if (s.radiusFactor < 0)
    return "argument " + std::to_string(i) + " '" + token + "' gives the sensor a negative radius";
  return {};
}

// Tests the arguments from left to right and returns the first problem, or an empty string. Token
// 0 is the command, so kinds[i] belongs to token i + 1: a star line with two arguments is measured
// against tpp and answered with "needs 3 arguments, has 2". Surplus arguments are not looked at.
std::string checkKinds(const char* kinds, const KestroWorldBuilder::Tokens& t) {
  const std::size_t needed = std::char_traits<char>::length(kinds);
  if (t.size() < needed + 1)
    return "needs " + std::to_string(needed) + " argument" + (needed == 1 ? "" : "s") + ", has " +
           std::to_string(t.size() - 1);
  for (std::size_t i = 0; i < needed; ++i) {
    const std::string& token = t[i + 1];
    const int components = P::getComponentCountFromCmdKVP(token);
    if (kinds[i] == 'p' && components < 2)
      return "argument " + std::to_string(i + 1) + " '" + token + "' needs a point x,y";
    if (kinds[i] == 'c' && components < 4)
      return "argument " + std::to_string(i + 1) + " '" + token + "' needs a colour r,g,b,a";
    if (kinds[i] == 'p' && !usable(P::getPointFromCmdKVP(token))) return unusable(i + 1, token);
    if (kinds[i] == 'f' && !usable(P::getFloatFromCmdKVP(token))) return unusable(i + 1, token);
    if (kinds[i] == 's') {
      if (const std::string problem = checkSensor(i + 1, token); !problem.empty()) return problem;
    }
  }
  return {};
}

// Pickups take their radius from the x of their size scale.
std::string checkPickupScale(const KestroWorldBuilder::Tokens& t) {
  if (P::getPointFromCmdKVP(t[2]).x < 0) return "argument 2 '" + t[2] + "' gives the pickup a negative radius";
  return {};
}

}  // namespace

KestroWorldBuilder::KestroWorldBuilder() {
  // The fixed seed 0 starts a new builder on the same sequence again, so its picks repeat. Both
  // ends are included: for 1 to 3, a draw of 7 leaves remainder 1 and gives 2. A max at or below
  // min gives min, which also keeps the divisor above 0.
  randomInRange_ = [random = engine::Random48(0)](int min, int max) mutable {
    return max <= min ? min : min + static_cast<int>(random.nextLong() % (max - min + 1));
  };
}

const std::unordered_map<std::string, KestroWorldBuilder::Handler>& KestroWorldBuilder::commandTable() {
  static const std::unordered_map<std::string, Handler> table = [] {
    std::unordered_map<std::string, Handler> t = {
        {"shape", &KestroWorldBuilder::shape},
        {"group", &KestroWorldBuilder::group},
        {"dynamicBox", &KestroWorldBuilder::dynamicBox},
        {"turbo", &KestroWorldBuilder::turbo},
        {"cashBonusLevel", &KestroWorldBuilder::cashBonusLevel},
        {"cashBonus", &KestroWorldBuilder::cashBonus},
        {"star", &KestroWorldBuilder::star},
        {"move", &KestroWorldBuilder::move},
        {"vehicleStartPoint", &KestroWorldBuilder::vehicleStartPoint},
        {"vsp", &KestroWorldBuilder::vehicleStartPoint},
        {"vehicleFinishPoint", &KestroWorldBuilder::vehicleFinishPoint},
        {"raceTimerCountDown", &KestroWorldBuilder::raceTimerCountDown},
        {"cameraFinishDestination", &KestroWorldBuilder::cameraFinishDestination},
        {"startLightAssembly", &KestroWorldBuilder::startLightAssembly},
        {"startGPS", &KestroWorldBuilder::startGPS},
        {"stopGPS", &KestroWorldBuilder::stopGPS},
        {"startDrawCustomGLBase", &KestroWorldBuilder::startDrawCustomGLBase},
        {"stopDrawCustomGLBase", &KestroWorldBuilder::stopDrawCustomGLBase},
        {"parallax", &KestroWorldBuilder::parallax},
        {"zoomSettings", &KestroWorldBuilder::zoomSettings},
        {"parallaxLayer", &KestroWorldBuilder::parallaxLayer},
        {"background", &KestroWorldBuilder::background},
        {"backgroundGradient", &KestroWorldBuilder::backgroundGradient},
        {"backgroundImage", &KestroWorldBuilder::backgroundImage},
        {"movingSprite", &KestroWorldBuilder::movingSprite},
        {"lastObjProperties", &KestroWorldBuilder::lastObjProperties},
        {"drawDynamicVerts", &KestroWorldBuilder::drawDynamicVerts},
    };
    // Ten plain and ten fork slots. The lookup needs an exact match, so save11 is an unknown
    // command and the slot handlers get numbers from 1 to 10.
    for (int n = 1; n <= 10; ++n) {
      const std::string number = std::to_string(n);
      t["save" + number] = &KestroWorldBuilder::saveSlot;
      t["saveFork" + number] = &KestroWorldBuilder::saveSlot;
      t["continue" + number] = &KestroWorldBuilder::continueSlot;
      t["continueFork" + number] = &KestroWorldBuilder::continueSlot;
    }
    return t;
  }();
  return table;
}

// The position comes from the innermost text being run, so inside a group it is the line of the
// group's text, not of the script that called it.
ScriptProblem KestroWorldBuilder::here(const std::string& message) const {
  ScriptProblem problem;
  problem.world = worldName_;
  problem.message = message;
  if (!sources_.empty()) {
    problem.source = sources_.back().name;
    problem.lineNumber = sources_.back().lineNumber;
    problem.line = sources_.back().line;
  }
  return problem;
}

void KestroWorldBuilder::report(const std::string& message) {
  const ScriptProblem problem = here(message);
  engine::logError("world '%s', %s line %d: %s (line skipped: %s)", problem.world.c_str(), problem.source.c_str(),
                   problem.lineNumber, message.c_str(), problem.line.c_str());
  if (problemHandler_) problemHandler_(problem);
}

std::string KestroWorldBuilder::checkArguments(const std::string& command, const Tokens& t) const {
  if (command == "shape") {
    const char* kinds = shapeKinds(t.size());
    if (!kinds) return "needs at least 1 argument, has 0";
    // Below six tokens the line names no shape and takes the last one laid, so there has to be
    // one.
    if (t.size() < 6 && lastShapeName_.empty())
      return "repeats the previous shape, but no shape line with a name came before";
    return checkKinds(kinds, t);
  }
  auto it = signatures().find(command);
  if (it == signatures().end()) return {};
  if (it->second.optional && t.size() != 2) return {};
  if (std::string problem = checkKinds(it->second.kinds, t); !problem.empty()) return problem;
  if (command == "turbo" || command == "cashBonus" || command == "star") return checkPickupScale(t);
  return {};
}

std::vector<std::string> KestroWorldBuilder::getTheScriptFileCommandsForWorld(const std::string& worldName) {
  auto* levels = config_ ? config_->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  const engine::String* script = levels ? levels->valueForKey(worldName) : nullptr;
  if (!script) return {};
  return TextUtility::split(script->getString(), "\n");
}

// A missing group and an empty one both give an empty string, which is why the group handler looks
// for the key itself first.
std::string KestroWorldBuilder::getGroupDescriptionForGroupName(const std::string& groupName) {
  auto* groups = config_ ? config_->objectForKeyAs<engine::Dictionary>("grp") : nullptr;
  const engine::String* text = groups ? groups->valueForKey(groupName) : nullptr;
  return text ? text->getString() : std::string();
}

void KestroWorldBuilder::parseWorldScript(const std::string& worldName) {
  worldName_ = worldName;
  auto* levels = config_ ? config_->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  const engine::String* script = levels ? levels->valueForKey(worldName) : nullptr;
  if (!script) {
    engine::logError("world '%s': no level script in the configuration; the world stays empty", worldName.c_str());
    return;
  }
  runText(script->getString(), "script");
}

// Runs one text, the script or a group's, with its own entry on sources_. A non-empty line is
// recorded there before it runs so that report can name it. A group line comes back into this
// function and may grow the vector, so the entry is fetched with back() again instead of being
// held by reference.
void KestroWorldBuilder::runText(const std::string& text, const std::string& sourceName) {
  sources_.push_back({sourceName, 0, {}});
  // Line numbers count every line of the text, empty ones included, as an editor shows them.
  std::size_t start = 0;
  int number = 0;
  // start may equal the size: after a closing newline that leaves one last empty line, which is
  // counted but not run.
  while (start <= text.size() && !expansionStopped_) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++number;
    if (!line.empty() && ++linesRun_ > kMaxWorldLines) {
      stopExpansion("runs more than " + std::to_string(kMaxWorldLines) + " lines", sources_.back().name);
      break;
    }
    if (!line.empty()) {
      sources_.back().lineNumber = number;
      sources_.back().line = line;
      parseScriptLines({line});
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The calling text is on top again, still at its group line, so a later report names the right
  // place.
  sources_.pop_back();
}

void KestroWorldBuilder::parseScriptLines(const std::vector<std::string>& lines) {
  const auto& table = commandTable();
  for (const std::string& line : lines) {
    if (expansionStopped_) return;
    const Tokens tokens = TextUtility::splitByWhiteSpace(line);
    if (tokens.empty()) continue;
    auto it = table.find(tokens[0]);
    // The observer sees the line before its arguments are checked, and sees unknown commands too;
    // those are then passed over without a report.
    if (lineObserver_) lineObserver_(tokens, it != table.end(), here({}));
    if (it == table.end()) continue;
    if (const std::string problem = checkArguments(tokens[0], tokens); !problem.empty()) {
      report(tokens[0] + " " + problem);
      continue;
    }
    (this->*(it->second))(tokens);
  }
}

// Fills the parameters into a copy of the group's text and hands the result to runText, which may
// meet further groups. The script itself takes one entry of sources_, so with a limit of 3, three
// groups can be open inside one another and a fourth stops the world.
void KestroWorldBuilder::group(const Tokens& t) {
  const std::string name = P::getValueFromCmdKVP(t[1]);
  if (static_cast<int>(sources_.size()) > kMaxGroupDepth) {
    // A group that calls itself would hit this at every leaf of its expansion: say it once.
    stopExpansion("nests deeper than " + std::to_string(kMaxGroupDepth) + " groups", "group '" + name + "'");
    return;
  }
  auto* groups = config_ ? config_->objectForKeyAs<engine::Dictionary>("grp") : nullptr;
  if (!groups || !groups->valueForKey(name)) {
    report("group '" + name + "' does not exist");
    return;
  }
  groupName_ = name;
  std::string text = getGroupDescriptionForGroupName(name);
  // What is left of the world's byte limit; the min keeps the subtraction from going below 0.
  const std::size_t budget = kMaxWorldBytes - std::min(bytesExpanded_, kMaxWorldBytes);
  // Order counts: a later parameter also replaces its key inside the values that earlier ones put
  // in. An empty key gives nothing to look for and is passed over.
  for (std::size_t i = 2; i < t.size(); ++i) {
    const std::string key = P::getKeyFromCmdKVP(t[i]);
    if (key.empty()) continue;
    // Parameters applied one after another can multiply the text; it may not outgrow the world.
    if (!TextUtility::replace(text, key, P::getValueFromCmdKVP(t[i]), budget)) {
      stopExpansion("expands to more than " + std::to_string(kMaxWorldBytes >> 20) + " MiB of script", "group " + name);
      return;
    }
  }
  bytesExpanded_ += text.size();
  if (bytesExpanded_ > kMaxWorldBytes) {
    stopExpansion("expands to more than " + std::to_string(kMaxWorldBytes >> 20) + " MiB of script", "group " + name);
    return;
  }
  runText(text, "group " + name);
}

void KestroWorldBuilder::stopExpansion(const std::string& why, const std::string& where) {
  // Said once, naming the group that passed the limit; nothing after it is run.
  report("world " + why + " (limit passed in " + where +
         "; does a group call itself?); the rest of the world is skipped");
  // The loops in runText and parseScriptLines test this flag, so the open groups unwind without
  // running another line.
  expansionStopped_ = true;
}

// Starts from the last shape's values and overwrites the ones the line gives: a line with just an
// angle repeats shape, picture, scale and anchor, and a three-token line brings a new scale as
// well. The angle is not carried over.
void KestroWorldBuilder::shape(const Tokens& t) {
  const std::size_t n = t.size();
  std::string shapeName = lastShapeName_, spriteName = lastSpriteName_;
  cpVect scale = lastScale_, anchor = lastAnchor_;
  float angle = 0.0f;
  switch (n) {
    case 2:
      angle = P::getFloatFromCmdKVP(t[1]);
      break;
    case 3:
      scale = P::getPointFromCmdKVP(t[1]);
      angle = P::getFloatFromCmdKVP(t[2]);
      break;
    case 4:
      scale = P::getPointFromCmdKVP(t[1]);
      anchor = P::getPointFromCmdKVP(t[2]);
      angle = P::getFloatFromCmdKVP(t[3]);
      break;
    case 5:
      spriteName = P::getValueFromCmdKVP(t[1]);
      scale = P::getPointFromCmdKVP(t[2]);
      anchor = P::getPointFromCmdKVP(t[3]);
      angle = P::getFloatFromCmdKVP(t[4]);
      break;
    default:
      shapeName = P::getValueFromCmdKVP(t[1]);
      spriteName = P::getValueFromCmdKVP(t[2]);
      scale = P::getPointFromCmdKVP(t[3]);
      anchor = P::getPointFromCmdKVP(t[4]);
      angle = P::getFloatFromCmdKVP(t[5]);
      break;
  }
  bool crash = false;
  int sensorNumber = 0;
  SensorValues sensor;
  if (n >= 7) {
    const int pieces = P::getSensorParamCountFromCmdKVP(t[6]);
    if (P::isCrashSensor(t[6])) {
      crash = true;
    } else if (pieces == 1 || pieces == 5) {
      sensor = P::getSensorValuesFromCmdKVP(t[6]);
      sensorNumber = sensor.number;
    }
  }
  // The factor scales or mirrors the slope: 20 degrees with -0.5 becomes -10.
  if (n >= 8) angle *= P::getFloatFromCmdKVP(t[7]);

  std::string problem;
  if (!ground_ || !ground_->addGroundShape(shapeName, spriteName, units::toPicture(scale), units::toPicture(anchor),
                                           angle, crash ? kCollisionCrashTerrain : kCollisionTrack, &problem)) {
    report("shape '" + shapeName + "': " + (problem.empty() ? "no ground to lay it on" : problem));
    return;
  }
  // Remembered after the shape is laid, so a refused line does not change what the short forms
  // repeat.
  lastAnchor_ = anchor;
  lastScale_ = scale;
  lastSpriteName_ = spriteName;
  lastShapeName_ = shapeName;

  if (sensorNumber < 1) return;
  KestroPhysics* physics = ground_->getPhysics();
  // Read after the shape is laid, because its size is the unit for the sensor: a factor of 0.5 on
  // a height of 40 gives a radius of 20.
  const PreviousShapeData prev = physics->getPreviousShapeData();
  const float radius = static_cast<float>(sensor.radiusFactor * prev.size.y);
  const int index = physics->createSensorAction();
  KestroSensorAction* action = physics->getSensorData(index);
  const cpVect centre = physics->addToPreviousShape(index, radius, sensor.position);
  action->setSensorRadius(radius);
  action->setSensorPosition(units::toPicture(centre));
  if (!delegate || delegate->getGameMode() != GameModeMainMenu) action->addToSensorAction("blueBall.png");
  if (sensor.actionKey == "actionAngle") {
    // 30 degrees becomes 0.5236 radians, and the range runs from there to 0.5336, narrow enough to
    // act as a single angle.
    const float a = static_cast<float>(static_cast<float>(std::strtod(sensor.actionValue.c_str(), nullptr)) *
                                       units::kRadiansPerDegree);
    action->setUpdatedMinAngle(a);
    action->setUpdatedMaxAngle(a + 0.01);
    action->setMaxBias(sensor.maxBias);
    action->setActionNumber(sensor.number);
    action->setSensorActionType(SensorActionTypeAngle);
  } else if (sensor.actionKey == "actionMoveBy") {
    // The move is given in shape sizes: 0.5,1 on a shape of 200 by 40 becomes 100,40.
    const cpVect p = P::getPointFromCommaSeparatedString(sensor.actionValue);
    action->setMoveByVect({static_cast<float>(p.x * prev.size.x), static_cast<float>(p.y * prev.size.y)});
    action->setMaxBias(sensor.maxBias);
    action->setActionNumber(sensor.number);
    action->setSensorActionType(SensorActionTypeMoveBy);
  }
}

void KestroWorldBuilder::dynamicBox(const Tokens& t) {
  const std::string frame = P::getValueFromCmdKVP(t[1]);
  const cpVect scale = P::getPointFromCmdKVP(t[2]);
  const cpVect position = P::getPointFromCmdKVP(t[3]);
  // Two comma-separated parts make a hinge; otherwise the default 0.05,0.7 is used and the ground
  // is told to take it from the bottom.
  const bool hingeGiven = TextUtility::split(P::getValueFromCmdKVP(t[4]), ",").size() == 2;
  const cpVect hinge = hingeGiven ? P::getPointFromCmdKVP(t[4]) : cpv(0.05f, 0.7f);
  const float angle = P::getFloatFromCmdKVP(t[5]);
  const bool springy = P::getIntFromCmdKVP(t[6]) > 0;
  const int actionNumber = P::getIntFromCmdKVP(t[7]);
  // The signature leaves the hinge untested, so the limit is applied here, before the box is made.
  if (!usable(hinge)) {
    report("dynamicBox argument 4 '" + t[4] + "' is not a finite number within +-" +
           std::to_string(static_cast<long>(kMaxScriptNumber)));
    return;
  }
  std::string problem;
  const DynamicBoxConstraints pair =
      ground_->addDynamicBoxShape(frame, units::toPicture(scale), units::toPicture(position), angle,
                                  units::toPicture(hinge), springy, !hingeGiven, &problem);
  if (!pair.slideJoint) {
    report("dynamicBox '" + frame + "': " + (problem.empty() ? "not laid" : problem));
    return;
  }
  // A positive number enters the box's joints under that track action, the kind of number a
  // sensor's action carries too; 0 or less leaves them out.
  if (actionNumber > 0)
    ground_->getPhysics()->addToTrackActionTheRotaryLimitConstraint(pair.angleConstraint, pair.slideJoint,
                                                                    actionNumber);
}

// The offset is in sizes of the previous shape and belongs to the ground's end point: 0.5,2 after
// a shape of 200 by 40 gives 100,80. The same pickup line therefore adapts to shapes of different
// size.
KestroWorldBuilder::PickupPlace KestroWorldBuilder::pickupPlace(const std::string& positionToken) const {
  KestroPhysics* physics = ground_->getPhysics();
  const PreviousShapeData prev = physics->getPreviousShapeData();
  const cpVect position = P::getPointFromCmdKVP(positionToken);
  return {units::toPicture(physics->getGroundSegmentEndPoint()),
          {static_cast<float>(position.x * prev.size.x), static_cast<float>(position.y * prev.size.y)}};
}

void KestroWorldBuilder::turbo(const Tokens& t) {
  const PickupPlace at = pickupPlace(t[3]);
  ground_->addCollectableCircleObject(
      at.end, P::getValueFromCmdKVP(t[1]), units::toPicture(P::getPointFromCmdKVP(t[2])), at.offset,
      P::getValueFromCmdKVP(t[4]), P::getFloatFromCmdKVP(t[5]), P::getFloatFromCmdKVP(t[6]),
      P::getValueFromCmdKVP(t[7]), P::getFloatFromCmdKVP(t[8]), P::getFloatFromCmdKVP(t[9]));
}

// Starts a round of cash bonuses: one of the candidates is drawn and the count goes back to 0, so
// this line has to come before the cashBonus lines it governs. With the builder's own generator, a
// candidate count below 1 draws 1.
void KestroWorldBuilder::cashBonusLevel(const Tokens& t) {
  const int candidates = P::getIntFromCmdKVP(t[1]);
  if (delegate) delegate->setLevelCashBonusAmount(static_cast<long long>(P::getLongFromCmdKVP(t[2])));
  chosenCashBonusIndex_ = randomInRange_(1, candidates);
  cashBonusCounter_ = 0;
}

void KestroWorldBuilder::cashBonus(const Tokens& t) {
  // Lines are counted whether or not they lay something. If 3 was drawn, the first two return
  // here, the third is laid, and later ones return again.
  if (++cashBonusCounter_ != chosenCashBonusIndex_) return;
  const PickupPlace at = pickupPlace(t[3]);
  if (delegate && !(delegate->getTerrainNumber() == 2 && delegate->getLevelNumber() == 7))
    delegate->addBankBonusLocation(at.end + at.offset);
  addTreasure(t, at);
}

void KestroWorldBuilder::addTreasure(const Tokens& t, const PickupPlace& at) {
  ground_->addCollectableCircleObject(at.end, P::getValueFromCmdKVP(t[1]),
                                      units::toPicture(P::getPointFromCmdKVP(t[2])), at.offset, "treasure", 0, 0,
                                      "C5.wav", 1.0f, 0.5f);
}

void KestroWorldBuilder::star(const Tokens& t) {
  // Once the level's treasure has been found the star is left out; without a delegate it is laid.
  if (delegate && delegate->isTreasureFoundForCurrentLevel()) return;
  addTreasure(t, pickupPlace(t[3]));
}

void KestroWorldBuilder::move(const Tokens& t) {
  if (t.size() != 2) return;
  KestroPhysics* physics = ground_->getPhysics();
  const cpVect to = cpvadd(physics->getGroundSegmentEndPoint(), P::getPointFromCmdKVP(t[1]));
  // Written as a negated <= so that NaN, for which the comparison is false, is refused too.
  if (!(std::fabs(to.x) <= KestroPhysics::kMaxWorldCoordinate &&
        std::fabs(to.y) <= KestroPhysics::kMaxWorldCoordinate)) {
    report("move would leave the world (a coordinate beyond +-1e9)");
    return;
  }
  physics->setGroundSegmentEndPoint(to);
}

void KestroWorldBuilder::vehicleStartPoint(const Tokens& t) {
  KestroPhysics* physics = ground_->getPhysics();
  const cpVect offset = t.size() == 2 ? P::getPointFromCmdKVP(t[1]) : cpvzero;
  const cpVect end = physics->getGroundSegmentEndPoint();
  // An end point of 1000,200 with an offset of 50,0 puts the start at 1050,500.
  physics->setVehicleStartPoint(cpv(end.x + offset.x, end.y + offset.y + 300));
}

// The finish is the ground's end at the moment this line runs. A flag is added for the exact words
// YES and true, 25 below that point.
void KestroWorldBuilder::vehicleFinishPoint(const Tokens& t) {
  KestroPhysics* physics = ground_->getPhysics();
  const cpVect end = physics->getGroundSegmentEndPoint();
  physics->setVehicleFinishPoint(end);
  if (t.size() == 2) {
    const std::string flag = P::getValueFromCmdKVP(t[1]);
    if (flag == "YES" || flag == "true") ground_->addFinishFlagToTrackAtPoint(units::toPicture(cpv(end.x, end.y - 25)));
  }
}

// Seconds other than 0 make the timer count down; 0 or no argument sets the direction back to 1
// with no duration.
void KestroWorldBuilder::raceTimerCountDown(const Tokens& t) {
  if (!delegate) return;
  const float seconds = t.size() == 2 ? P::getFloatFromCmdKVP(t[1]) : 0.0f;
  if (t.size() == 2 && seconds != 0.0f) {
    delegate->setRaceTimerCountDownDuration(seconds);
    delegate->setRaceTimerDirection(-1);
    delegate->resetRaceTimerCountDown();
  } else {
    delegate->setRaceTimerCountDownDuration(0);
    delegate->setRaceTimerDirection(1);
    delegate->resetRaceTimer();
  }
}

// Measured from the finish point as it stands, so the vehicleFinishPoint line has to come first.
void KestroWorldBuilder::cameraFinishDestination(const Tokens& t) {
  const cpVect offset = t.size() == 2 ? P::getPointFromCmdKVP(t[1]) : cpvzero;
  if (delegate)
    delegate->setCameraFinishDestination(
        units::toPicture(cpvadd(ground_->getPhysics()->getVehicleFinishPoint(), offset)));
}

void KestroWorldBuilder::startLightAssembly(const Tokens& t) {
  ground_->addStartLight(t.size() == 2 ? P::getPointFromCmdKVP(t[1]) : cpvzero);
}

void KestroWorldBuilder::startGPS(const Tokens&) { ground_->getPhysics()->setRecordingMapPoints(true); }
void KestroWorldBuilder::stopGPS(const Tokens&) { ground_->getPhysics()->setRecordingMapPoints(false); }

// saveFork3 has eight letters before its number and save3 has four. Both begin with save, so the
// longer word is the one tested for. Number 3 goes to index 2, and forks have their own slots.
void KestroWorldBuilder::saveSlot(const Tokens& t) {
  const bool fork = t[0].rfind("saveFork", 0) == 0;
  const int n = std::atoi(t[0].c_str() + (fork ? 8 : 4));
  (fork ? forkSlots_ : saveSlots_)[n - 1] = ground_->getPhysics()->getGroundSegmentEndPoint();
}

// Puts the ground's end back where the save of the same number and kind left it, so the track can
// branch: save1, lay one road, continue1, lay the other.
void KestroWorldBuilder::continueSlot(const Tokens& t) {
  const bool fork = t[0].rfind("continueFork", 0) == 0;
  const int n = std::atoi(t[0].c_str() + (fork ? 12 : 8));
  ground_->getPhysics()->setGroundSegmentEndPoint((fork ? forkSlots_ : saveSlots_)[n - 1]);
}

// Flag and colours stay set for the lines that follow; stopDrawCustomGLBase clears just the flag.
void KestroWorldBuilder::startDrawCustomGLBase(const Tokens& t) {
  ground_->setDrawCustomGLUnderShape(true);
  ground_->setCustomGLColorTop(P::getColor4BFromCmdKVP(t[1]));
  ground_->setCustomGLColorBottom(P::getColor4BFromCmdKVP(t[2]));
}

void KestroWorldBuilder::stopDrawCustomGLBase(const Tokens&) { ground_->setDrawCustomGLUnderShape(false); }

void KestroWorldBuilder::parallax(const Tokens& t) {
  if (!background_) return;
  background_->setParallaxBaseFilename(P::getValueFromCmdKVP(t[1]));
  // Takes the start point as it is now, so a vehicleStartPoint line has to come before this one to
  // count.
  background_->setVehiclePreviousPosition(units::toPicture(ground_->getPhysics()->getVehicleStartPoint()));
}

// Uses the fourth argument alone, though the first three have to be present.
void KestroWorldBuilder::zoomSettings(const Tokens& t) {
  if (background_) background_->setBackgroundZoomRange(P::getFloatFromCmdKVP(t[4]));
}

// Without a background the line is still checked, but nothing is added.
void KestroWorldBuilder::parallaxLayer(const Tokens& t) {
  const std::string frame = P::getValueFromCmdKVP(t[1]);
  const cpVect speed = P::getPointFromCmdKVP(t[2]);
  const float y = P::getFloatFromCmdKVP(t[3]);
  const int z = P::getIntFromCmdKVP(t[4]);
  const cpVect size = P::getPointFromCmdKVP(t[5]);
  if (background_) background_->addParallaxLayer(frame, units::toPicture(speed), y, z, units::toPicture(size));
}

// Arguments go by position: z is third, height fourth and y fifth, unlike parallaxLayer, where y
// comes before z and there is no height.
void KestroWorldBuilder::background(const Tokens& t) {
  const std::string frame = P::getValueFromCmdKVP(t[1]);
  const cpVect speed = P::getPointFromCmdKVP(t[2]);
  const int z = P::getIntFromCmdKVP(t[3]);
  const float height = P::getFloatFromCmdKVP(t[4]);
  const float y = P::getFloatFromCmdKVP(t[5]);
  const cpVect size = P::getPointFromCmdKVP(t[6]);
  if (background_)
    background_->addBackgroundLayer(frame, units::toPicture(speed), z, height, y, units::toPicture(size));
}

void KestroWorldBuilder::backgroundGradient(const Tokens& t) {
  const auto a = P::getColor4BFromCmdKVP(t[1]), b = P::getColor4BFromCmdKVP(t[2]);
  const auto c = P::getColor4BFromCmdKVP(t[3]), d = P::getColor4BFromCmdKVP(t[4]);
  const cpVect point = P::getPointFromCmdKVP(t[5]);
  const auto e = P::getColor4BFromCmdKVP(t[6]);
  if (background_) background_->addBackgroundGradient(a, b, c, d, units::toPicture(point), e);
}

void KestroWorldBuilder::backgroundImage(const Tokens& t) {
  const std::string file = P::getValueFromCmdKVP(t[1]);
  const int opacity = P::getIntFromCmdKVP(t[2]);
  if (!background_) return;
  background_->setBackgroundSpriteToFileNamed(file);
  background_->setSpriteOpacity(opacity);
}

void KestroWorldBuilder::movingSprite(const Tokens& t) {
  const std::string frame = P::getValueFromCmdKVP(t[1]);
  const cpVect speed = P::getPointFromCmdKVP(t[2]);
  const cpVect position = P::getPointFromCmdKVP(t[3]);
  const int z = P::getIntFromCmdKVP(t[4]);
  const cpVect size = P::getPointFromCmdKVP(t[5]);
  if (background_)
    background_->addMovingSprite(frame, units::toPicture(speed), units::toPicture(position), z, units::toPicture(size));
}

// Acts on the object added last, so it has to follow that object's line with no other addition in
// between.
void KestroWorldBuilder::lastObjProperties(const Tokens& t) {
  if (background_) background_->setLastAddedObjectConstantSpeed(units::toPicture(P::getPointFromCmdKVP(t[1])));
}
