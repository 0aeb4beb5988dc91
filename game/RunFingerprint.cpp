/*
 * Folds text into one running 64-bit hash that stands for the content of a race. Script lines come
 * first and leave behind the names of the ground shapes they lay; addContent then adds the
 * simulation version, those shapes, the truck's entry and the physics numbers. The order of calls
 * is part of the result.
 */
#include "game/RunFingerprint.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "game/KestroGameManager.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehiclePropertyReader.h"
#include "world/LevelScriptParser.h"

namespace {

// The bit pattern as a decimal number, so values that differ only in their last bit still give
// different text.
std::string bitsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return std::to_string(bits);
}

}  // namespace

void RunFingerprint::add(const std::string& text) {
  // FNV-1a over the text and a separator, so "ab","c" and "a","bc" differ.
  for (unsigned char c : text) {
    hash_ ^= c;
    hash_ *= 0x100000001b3ull;
  }
  hash_ ^= 0xff;
  hash_ *= 0x100000001b3ull;
}

void RunFingerprint::addScriptLine(const std::vector<std::string>& tokens) {
  std::string line;
  // The separator after each token keeps the tokens "a b" and "a", "b" apart.
  for (const std::string& token : tokens) line += token + '\x1f';
  add(line);
  // A shape line with its own name lays that ground shape; shorter ones repeat the last.
  if (tokens.size() >= 6 && tokens[0] == "shape") shapeNames_.insert(LevelScriptParser::getValueFromCmdKVP(tokens[1]));
}

// Each kind has marks of its own, so a null, a string and an empty array cannot look alike. An
// array of the strings a and b gives ["a","b",].
std::string RunFingerprint::canonicalText(const engine::Ref* object) {
  if (!object) return "~";
  if (const auto* text = dynamic_cast<const engine::String*>(object)) return "\"" + text->getString() + "\"";
  if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
    std::string out = "[";
    for (const auto& item : *array) out += canonicalText(item.get()) + ",";
    return out + "]";
  }
  if (const auto* dict = dynamic_cast<const engine::Dictionary*>(object)) {
    std::vector<std::string> keys = dict->allKeys();
    // Sorted so that the text does not depend on the order in which allKeys() gives them.
    std::sort(keys.begin(), keys.end());
    std::string out = "{";
    for (const std::string& key : keys) out += key + "=" + canonicalText(dict->objectForKey(key)) + ";";
    return out + "}";
  }
  return "?";
}

void RunFingerprint::addContent(engine::Dictionary* config, int truckNumber, cpSpace* space) {
  add("version " + std::to_string(kSimulationVersion));
  auto* shapes = config ? config->objectForKeyAs<engine::Dictionary>("groundObjects") : nullptr;
  // The set gives each name once and in sorted order; a shape the configuration lacks is hashed as
  // "~".
  for (const std::string& name : shapeNames_)
    add("shape " + name + " " + canonicalText(shapes ? shapes->objectForKey(name) : nullptr));
  add("truck " + std::to_string(truckNumber) + " " +
      canonicalText(VehiclePropertyReader::entryFor(config, truckNumber)));
  std::string physics = "physics " + std::to_string(KestroPhysics::kSubsteps);
  if (space) {
    const cpVect gravity = cpSpaceGetGravity(space);
    physics += " " + bitsOf(gravity.x) + " " + bitsOf(gravity.y) + " " + bitsOf(cpSpaceGetDamping(space)) + " " +
               std::to_string(cpSpaceGetIterations(space)) + " " + bitsOf(cpSpaceGetCollisionSlop(space)) + " " +
               bitsOf(cpSpaceGetCollisionBias(space));
  }
  // The clamp is code, not data, so its results for four frame times stand for it in the digest.
  for (float dt : {0.0009f, 0.001f, 0.05f, 0.2f}) physics += " " + bitsOf(KestroGameManager::clampedPhysicsStep(dt));
  add(physics);
}
