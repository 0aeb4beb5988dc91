#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

// A hand-editable form of a property tree: one "path = value" per line, '#' starts a comment line.
// A path is names joined by '.', each name optionally indexed: "mass.frontWheel", "topShapes[0].r",
// and "vectors[]" appends to a list. Every value is stored as text.
class PropertyText final {
public:
  PropertyText() = delete;

  // Where a value was set: its path with every index written "[]" ("topShapes[].x"), and its line.
  struct Entry {
    std::string path;
    std::size_t line = 0;
  };

  // The autoreleased tree, or null with error set to "source:line: what is wrong". `entries`, when
  // given, receives every value's path and line in file order.
  static engine::Dictionary* parse(const std::string& text, const std::string& sourceName, std::string& error,
                                   std::vector<Entry>* entries = nullptr);
};
