#pragma once

#include <string>

namespace engine {
class Dictionary;
}

namespace kestro::fuzz {

// A game configuration from one text: the level script of the world "fuzz" first, then sections
// "%grp NAME" (a group's text) and "%ground NAME" / "%vehicle N" (a ground shape or a truck in the
// content's property text). The autoreleased configuration; never null.
engine::Dictionary* configFromText(const std::string& text);

// Sprite frames for every "*.png" name the text mentions, so boxes and pickups get a size.
void addFramesNamedIn(const std::string& text);

}  // namespace kestro::fuzz
