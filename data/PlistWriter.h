#pragma once

#include <string>

namespace engine {
class Dictionary;
}

// Prints dictionaries as property-list text that engine::PlistReader (and any other reader) gives
// back with the same keys and texts.
class PlistWriter final {
public:
  PlistWriter() = delete;

  // The property-list text of the dictionary: strings, nested dictionaries and arrays, integers,
  // reals and booleans; other objects write no element, with a log line naming where they were.
  static std::string createPlistString(const engine::Dictionary* dictionary);
};
