#pragma once

#include <string>
#include <string_view>

namespace engine {

// Keys by their place on the keyboard, named as a web page's KeyboardEvent.code names them
// ("KeyW", "ArrowUp", "Space", "ShiftLeft"); each platform turns its own key codes into these
// names, and the player's key bindings are stored in them.
class KeyNames final {
public:
  // True for a key the game knows by this name.
  static bool isKnown(std::string_view code);
  // What a player reads on the key, in the menus' capitals: "W", "UP", "SPACE", "LEFT SHIFT".
  // Empty for a name that is not known.
  static std::string label(std::string_view code);
};

}  // namespace engine
