#pragma once

#include <string>

namespace engine {
class Dictionary;
}

// A hand-editable form of a property tree: one "path = value" per line, '#' starts a comment line.
// A path is names joined by '.', each name optionally indexed: "mass.frontWheel", "topShapes[0].r",
// and "vectors[]" appends to a list. Every value is stored as text.
class PropertyText final {
public:
  PropertyText() = delete;

  // The autoreleased tree, or null with error set to "source:line: what is wrong".
  static engine::Dictionary* parse(const std::string& text, const std::string& sourceName, std::string& error);
};
