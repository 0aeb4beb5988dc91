#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"

// A 64-bit digest of everything that decides how a race comes out: every line the world's script
// runs (its groups expanded with their parameters), the ground shapes those lines lay, the truck's
// entry, the physics world's numbers and the simulation version. Two builds agree on a run only
// when they agree on this.
class RunFingerprint final {
public:
  // Raised whenever a change to the code changes what a given run does.
  static constexpr std::uint32_t kSimulationVersion = 1;

  // Every line the world builder runs, in order.
  void addScriptLine(const std::vector<std::string>& tokens);
  // After the world is built and the truck chosen.
  void addContent(engine::Dictionary* config, int truckNumber, cpSpace* space);
  std::uint64_t value() const { return hash_; }

  // A stable text of a property-list tree (keys in order), for hashing.
  static std::string canonicalText(const engine::Ref* object);

private:
  void add(const std::string& text);

  std::uint64_t hash_ = 0xcbf29ce484222325ull;
  std::set<std::string> shapeNames_;
};
