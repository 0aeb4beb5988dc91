/*
 * Moves and scales the pieces of a scene from one window size to another. apply() starts at the
 * root's children, and visit() descends into containers and maps other nodes from the base kept in
 * placed_, writing a fresh map that replaces the old one at the end.
 */
#include "engine/scene/LayoutReflow.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// The tolerance is relative to `a` but at least 0.001: around 1000 a difference of 1 still counts
// as equal.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a)); }
bool near(Vec2 a, Vec2 b) { return near(a.x, b.x) && near(a.y, b.y); }

bool isContainer(const Node& node, Size window) {
  if (!near(node.getScaleX(), 1.0f) || !near(node.getScaleY(), 1.0f) || !near(node.getRotation(), 0.0f)) return false;
  Vec2 corner = node.getPosition();
  if (!node.isIgnoreAnchorPointForPosition()) {
    const Vec2 anchor = node.getAnchorPointInPoints();
    corner = {corner.x - anchor.x, corner.y - anchor.y};
  }
  const Size size = node.getContentSize();
  const bool covers =
      (size.width == 0 && size.height == 0) || (near(size.width, window.width) && near(size.height, window.height));
  return near(corner, Vec2{0, 0}) && covers;
}

}  // namespace

void LayoutReflow::apply(Node& root, Size from, Size to, const Node* skip) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
  std::unordered_map<const Node*, Placed> next;
  for (const auto& child : root.getChildren())
    if (child.get() != skip) visit(*child, from, to, next);
  // Only what is on screen now is remembered: a node made later at a reused address is new.
  placed_ = std::move(next);
}

void LayoutReflow::visit(Node& node, Size from, Size to, std::unordered_map<const Node*, Placed>& next) {
  if (isContainer(node, from)) {
    if (node.getContentSize().width > 0) node.setContentSize(to);
    for (const auto& child : node.getChildren()) visit(*child, from, to, next);
    return;
  }
  Placed placed;
  const Vec2 scale{node.getScaleX(), node.getScaleY()};
  auto known = placed_.find(&node);
  // An untouched piece keeps its original base, so repeated resizes do not add up rounding errors.
  if (known != placed_.end() && near(known->second.position, node.getPosition()) && near(known->second.scale, scale)) {
    placed = known->second;
  } else {
    placed.basePosition = node.getPosition();
    placed.baseScale = scale;
    placed.baseWindow = from;
  }
  const Size base = placed.baseWindow;
  // From 800x600 to 1200x600, fx is 1.5 and fy and f are 1: a piece at (400, 300) moves to (600,
  // 300) and keeps its scale.
  const float fx = to.width / base.width, fy = to.height / base.height;
  const float f = std::min(fx, fy);
  placed.position = {placed.basePosition.x * fx, placed.basePosition.y * fy};
  placed.scale = {placed.baseScale.x * f, placed.baseScale.y * f};
  node.setPosition(placed.position);
  node.setScale(placed.scale.x, placed.scale.y);
  // Read back from the node, because the next visit compares against these getters.
  placed.scale = {node.getScaleX(), node.getScaleY()};
  next[&node] = placed;
}

}  // namespace engine
