#pragma once

#include <string>

namespace engine {

class Array;
class Dictionary;

// The one XML property-list reader: the engine's files (frame lists, particle definitions) and the
// game's (configuration, the player's file once deciphered). Every scalar becomes a String object
// holding its whole text; <true/> and <false/> become "1" and "0". A key takes the element after it.
class PlistReader final {
public:
  // The root dictionary of a resource file (autoreleased), or null with one log line.
  static Dictionary* dictionaryWithContentsOfFile(const std::string& filename);
  static Dictionary* dictionaryWithContentsOfData(const std::string& xml, const std::string& sourceName);
  static Array* arrayWithContentsOfData(const std::string& xml, const std::string& sourceName);

  // Typed reads with a fallback for absent keys.
  static std::string stringFor(const Dictionary* dict, const std::string& key, const std::string& fallback = {});
  static double numberFor(const Dictionary* dict, const std::string& key, double fallback = 0.0);
  static bool boolFor(const Dictionary* dict, const std::string& key, bool fallback = false);
};

}  // namespace engine
