#include "engine/scene/CustomDrawNode.h"

namespace engine {

CustomDrawNode* CustomDrawNode::create() {
  auto* node = new CustomDrawNode();
  return autoreleaseIfInitialised(node, node->init());
}

void CustomDrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
  // Commands run within the frame, while the scene (and so this node) is still alive.
  renderer.addCustomCommand(getGlobalZOrder(), transform,
                            [this](Renderer& r, const AffineTransform& t) { onDraw(r, t); });
}

void CustomDrawNode::onDraw(Renderer& renderer, const AffineTransform& transform) {
  if (vertices_.size() == 0) return;
  renderer.drawVertices(vertices_, vertices_.size(), primitive_, program_, blend_, transform);
}

}  // namespace engine
