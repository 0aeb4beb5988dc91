/*
 * Builds a world from its script without showing it, then either writes what was laid as JSON or
 * lists what looks wrong in the script. Dumping reads the finished physics, pictures and camera
 * state. Linting instead listens while the builder runs: an observer sees the script's commands as
 * tokens, notes which known ones were used and records findings, and a second callback takes the
 * builder's own complaints. Checks on the world as a whole need that set of used commands, so they
 * come after the build. Sprite frames are looked up in the shared frame cache, which has to be
 * filled beforehand.
 */
#include "tools/kestro-track/TrackInspector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "physics/KestroCollectableSprite.h"
#include "physics/KestroPhysics.h"
#include "physics/KestroSensorAction.h"
#include "scenery/KestroBackgroundParallax.h"
#include "tools/kestro-track/BuiltWorld.h"
#include "world/KestroGround.h"
#include "world/KestroWorldBuilder.h"
#include "world/LevelScriptParser.h"
#include "world/NullGameManagerDelegate.h"
#include "world/PlayerTrack.h"

namespace {

// JSON has no infinity or NaN, so those become null. Six significant digits are kept: 1234567 is
// written as 1.23457e+06, which is still valid JSON.
std::string number(double v) {
  if (!std::isfinite(v)) return "null";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

std::string point(cpVect p) { return "[" + number(p.x) + "," + number(p.y) + "]"; }

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string where(const ScriptProblem& p) {
  return p.source.empty() ? std::string() : p.source + " line " + std::to_string(p.lineNumber);
}

// Level worlds are "L_N"; returns N, or -1 for the named screens.
int levelOf(const std::string& world) {
  const auto underscore = world.find('_');
  if (underscore == std::string::npos) return -1;
  // "L_7" gives 7. atoi gives 0 when no digits follow the underscore.
  return std::atoi(world.c_str() + underscore + 1);
}

}  // namespace

TrackInspector::TrackInspector(engine::Dictionary* config) : config_(config) {}

std::vector<std::string> TrackInspector::worldNames() const {
  std::vector<std::string> names;
  if (auto* levels = config_ ? config_->objectForKeyAs<engine::Dictionary>("level") : nullptr)
    names = levels->allKeys();
  std::sort(names.begin(), names.end());
  return names;
}

int TrackInspector::editDistance(const std::string& a, const std::string& b) {
  // One row of the usual distance table is enough: before round i, row[j] is the distance from the
  // first i-1 letters of a to the first j of b. Swapped letters cost two edits, so "sahpe" is 2
  // away from "shape".
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value is kept before it is overwritten, because it is the diagonal neighbour of
      // the next column.
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string TrackInspector::dump(const std::string& world) {
  BuiltWorld built(config_, world, nullptr, nullptr);
  KestroPhysics& physics = built.physics;
  std::ostringstream json;
  json << "{\"world\":" << quoted(world) << ",\"vehicleStart\":" << point(physics.getVehicleStartPoint())
       << ",\"vehicleFinish\":" << point(physics.getVehicleFinishPoint())
       << ",\"worldMin\":" << point(physics.getMinWorldCoords())
       << ",\"worldMax\":" << point(physics.getMaxWorldCoords());

  json << ",\"segments\":[";
  // Tells whether a comma is due; it has to be set again before each array, or the next one would
  // open with a comma.
  bool first = true;
  for (cpShape* s : physics.getGroundSegments()) {
    json << (first ? "" : ",") << "{\"a\":" << point(cpSegmentShapeGetA(s)) << ",\"b\":" << point(cpSegmentShapeGetB(s))
         << ",\"type\":" << cpShapeGetCollisionType(s) << "}";
    first = false;
  }
  json << "],\"boxes\":[";
  first = true;
  for (const DynamicBoxRecord& box : physics.getDynamicBoxes()) {
    // A box is tied to its action through the slide joint they share. 0 stands for no action, and
    // if several actions name the joint the last one wins.
    int action = 0;
    for (const TrackAction& t : physics.getTrackActions())
      if (t.slideJoint == box.constraints.slideJoint) action = t.actionNumber;
    json << (first ? "" : ",") << "{\"centre\":" << point(cpBodyGetPosition(box.body))
         << ",\"size\":" << point(cpv(box.width, box.height)) << ",\"angle\":" << number(box.degrees)
         << ",\"hinge\":" << point(box.hinge) << ",\"action\":" << action << "}";
    first = false;
  }
  json << "],\"sensors\":[";
  first = true;
  for (std::size_t i = 0; i < physics.getSensorShapes().size(); ++i) {
    cpShape* circle = physics.getSensorShapes()[i];
    // Shapes and their data are paired by index. A sensor without data is still listed, with
    // action and type 0.
    KestroSensorAction* action = physics.getSensorData(static_cast<int>(i));
    json << (first ? "" : ",") << "{\"centre\":" << point(cpCircleShapeGetOffset(circle))
         << ",\"radius\":" << number(cpCircleShapeGetRadius(circle))
         << ",\"action\":" << (action ? action->getActionNumber() : 0)
         << ",\"type\":" << (action ? action->getSensorActionType() : 0) << "}";
    first = false;
  }
  json << "],\"pickups\":[";
  first = true;
  for (const auto& child : built.pictures->getChildren()) {
    auto* pickup = dynamic_cast<KestroCollectableSprite*>(child.get());
    // The pictures node holds other sprites as well, and a pickup without a shape has no centre or
    // radius to write.
    if (!pickup || !pickup->getShape()) continue;
    json << (first ? "" : ",") << "{\"centre\":" << point(cpCircleShapeGetOffset(pickup->getShape()))
         << ",\"radius\":" << number(cpCircleShapeGetRadius(pickup->getShape()))
         << ",\"type\":" << quoted(pickup->getObjectType()) << "}";
    first = false;
  }
  json << "],\"cameraFinishDestination\":"
       << (built.delegate.cameraFinishSet ? point(cpv(built.delegate.cameraFinish.x, built.delegate.cameraFinish.y))
                                          : "null")
       << ",\"minimapPoints\":" << built.minimap.count() << "}";
  return json.str();
}

std::vector<TrackFinding> TrackInspector::lint(const std::string& world) {
  std::vector<TrackFinding> findings;
  auto add = [&](const ScriptProblem& p, const std::string& message) {
    findings.push_back({world, where(p), p.line, message});
  };
  const auto& commands = KestroWorldBuilder::commandTable();
  std::set<std::string> used;
  auto& frames = engine::SpriteFrameCache::getInstance();
  // An empty name asks for nothing, so an argument without a frame gives no finding.
  auto needFrame = [&](const ScriptProblem& p, const std::string& frame) {
    if (checkFrames_ && !frame.empty() && !frames.findSpriteFrame(frame))
      add(p, "sprite frame '" + frame + "' is on no loaded sheet");
  };

  // The nearest command within two edits of each unknown word, worked out once per word: group
  // expansions repeat their lines. A command three or more letters longer or shorter is three or
  // more edits away.
  std::map<std::string, std::string> suggestions;
  auto suggestion = [&](const std::string& word) -> const std::string& {
    // The entry is made empty first and filled below. A word with no near command keeps its empty
    // entry, so it is not searched for again either. References into a std::map survive later
    // insertions, which makes returning one sound.
    auto [at, added] = suggestions.try_emplace(word);
    if (!added) return at->second;
    int bestDistance = 3;
    for (const auto& [command, handler] : commands) {
      const std::size_t longer = std::max(word.size(), command.size()), shorter = std::min(word.size(), command.size());
      // The limit shrinks with each better match, so later commands are often skipped on length
      // alone. On a tie the command met first stays.
      if (longer - shorter >= static_cast<std::size_t>(bestDistance)) continue;
      const int d = editDistance(word, command);
      if (d > 0 && d < bestDistance) {
        bestDistance = d;
        at->second = command;
      }
    }
    return at->second;
  };

  auto observer = [&](const KestroWorldBuilder::Tokens& t, bool known, const ScriptProblem& p) {
    const std::string& word = t[0];
    if (!known) {
      // Words under three letters get no suggestion, as they are close to unrelated short
      // commands: "as" is only two edits from "vsp". An unknown word without suggestion or
      // carriage return is passed over as a remark.
      const std::string best = word.size() >= 3 ? suggestion(word) : std::string();
      if (!best.empty())
        add(p, "unknown command '" + word + "' (did you mean '" + best + "'?)");
      else if (!word.empty() && word.back() == '\r')
        add(p, "command '" + word.substr(0, word.size() - 1) + "' ends in a carriage return");
      return;
    }
    // Both spellings count as one command, so the check after the build asks for a single name.
    used.insert(word == "vsp" ? "vehicleStartPoint" : word);
    // A parameter the group call did not give stays as text and reads as 0.
    for (std::size_t i = 1; i < t.size(); ++i) {
      // A group call names its parameters in its keys; only its values must be plain.
      const auto dollar = word == "group" ? t[i].find('$', t[i].find('=')) : t[i].find('$');
      // For a group call the search starts at the equals sign: "x=$y" is reported, "$x=5" is not.
      // Without an equals sign the search starts at npos and finds nothing.
      if (dollar == std::string::npos) continue;
      // The name runs over letters, digits and underscores, so "$len_2*4" is reported as "$len_2".
      std::size_t last = dollar + 1;
      while (last < t[i].size() && (std::isalnum(static_cast<unsigned char>(t[i][last])) || t[i][last] == '_')) ++last;
      add(p, "argument " + std::to_string(i) + " '" + t[i] + "' still holds the parameter '" +
                 t[i].substr(dollar, last - dollar) + "': the group call does not give it");
      // One finding for a line is enough, even if more arguments hold parameters.
      break;
    }
    using P = LevelScriptParser;
    // The count includes the command word. With five tokens the frame is the first argument, with
    // six or more it is the second.
    if (word == "shape" && t.size() == 5) needFrame(p, P::getValueFromCmdKVP(t[1]));
    if (word == "shape" && t.size() >= 6) needFrame(p, P::getValueFromCmdKVP(t[2]));
    // A seventh token with a sensor number above 0 needs the ball's frame too, except for crash
    // sensors and in the menu world.
    if (word == "shape" && t.size() >= 7 && !P::isCrashSensor(t[6]) && P::getSensorValuesFromCmdKVP(t[6]).number > 0 &&
        world != "menu")
      needFrame(p, "blueBall.png");
    if ((word == "dynamicBox" || word == "turbo" || word == "cashBonus" || word == "star") && t.size() >= 2)
      needFrame(p, P::getValueFromCmdKVP(t[1]));
    if (word == "dynamicBox") needFrame(p, "manHoleCover.png");
    if (word == "startLightAssembly")
      for (const char* f : {"startLight.png", "redLight.png", "greenLight.png"}) needFrame(p, f);
    if (word == "vehicleFinishPoint" && t.size() == 2) {
      const std::string flag = P::getValueFromCmdKVP(t[1]);
      if (flag == "YES" || flag == "true") needFrame(p, "flag.png");
    }
  };
  auto problems = [&](const ScriptProblem& p) { add(p, p.message); };

  auto* levels = config_ ? config_->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  // Checked before the build, so an unknown name gives one clear finding and nothing else.
  if (!levels || !levels->valueForKey(world)) {
    findings.push_back({world, {}, {}, "no level script of this name"});
    return findings;
  }
  // The callbacks run during this construction; `used` is complete only after it.
  BuiltWorld built(config_, world, observer, problems);
  // Its empty source makes where() return an empty text, which marks a finding about the whole
  // world.
  const ScriptProblem whole;
  if (!used.count("vehicleStartPoint")) add(whole, "no vehicleStartPoint (or vsp): the truck would start at (0, 300)");
  const int level = levelOf(world);
  // Levels 0 to 6 and player tracks need a finish, levels from 7 up need the cash-bonus commands.
  // Named screens have level -1 and meet neither check.
  const bool race = PlayerTrack::isPlayerTrackWorld(world) || (level >= 0 && level <= 6);
  if (race && !used.count("vehicleFinishPoint")) add(whole, "race track without vehicleFinishPoint");
  if (level >= 7 && (!used.count("cashBonusLevel") || !used.count("cashBonus")))
    add(whole, "cash-bonus level without cashBonusLevel and cashBonus lines");
  return findings;
}
