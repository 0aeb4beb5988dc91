#pragma once

#include <unordered_map>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Node;

// Carries pieces laid out for one window size over to another, in whatever state they are:
// each piece's position follows the window in each direction (a piece at the right edge stays
// there, a centred one stays centred), and its size follows the smaller of the two ratios, so
// pieces that were apart stay apart and pieces inside the window stay inside it, whatever the
// new shape. A piece is mapped from the size it was last laid out at, so going to a size and back
// puts it where it was; one that its own code placed anew since is taken as laid out at the
// size it was placed at.
//
// Pieces are found from a root: a node that covers the window from its lower left corner at
// scale 1 (a layer, a menu, a holder at the origin) is a container, whose content size follows the
// window and whose children are looked at in turn; any other node is a piece, moved as a whole.
class LayoutReflow final {
public:
  // The root's children but `skip` (which lays itself out).
  void apply(Node& root, Size from, Size to, const Node* skip = nullptr);

private:
  struct Placed {
    Vec2 basePosition;
    Vec2 baseScale;
    Size baseWindow;
    Vec2 position;  // what was last set, to tell whether its own code moved it since
    Vec2 scale;
  };
  void visit(Node& node, Size from, Size to, std::unordered_map<const Node*, Placed>& next);

  std::unordered_map<const Node*, Placed> placed_;
};

}  // namespace engine
