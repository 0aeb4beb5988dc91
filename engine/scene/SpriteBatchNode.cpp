#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, std::size_t capacity) {
  auto* batch = new SpriteBatchNode();
  return autoreleaseIfInitialised(batch, batch->initWithFile(filename, capacity));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t capacity) {
  auto* batch = new SpriteBatchNode();
  return autoreleaseIfInitialised(batch, batch->initWithTexture(texture, capacity));
}

bool SpriteBatchNode::initWithFile(const std::string& filename, std::size_t capacity) {
  Texture2D* texture = TextureCache::getInstance().addImage(filename);
  return texture && initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::size_t capacity) {
  if (!texture) {
    logError("SpriteBatchNode: no texture");
    return false;
  }
  texture_ = texture;
  // The capacity only reserves room, with zero meaning the default; the vector still grows past
  // it.
  quads_.reserve(capacity == 0 ? kDefaultCapacity : capacity);
  return true;
}

// Checks the whole subtree and stops at the first misfit, because a sprite outside a batch accepts
// any kind of child and may arrive with some attached. Null is refused without a log line.
bool SpriteBatchNode::acceptsChild(const Node* child) const {
  if (!child) return false;
  const auto* sprite = dynamic_cast<const Sprite*>(child);
  if (!sprite) {
    logError("SpriteBatchNode: only sprites can be added to a batch node of %s", texture_->getPath().c_str());
    return false;
  }
  if (sprite->getTexture() != texture_.get()) {
    logError("SpriteBatchNode: a sprite of texture %s cannot join the batch node of %s",
             sprite->getTexture() ? sprite->getTexture()->getPath().c_str() : "(none)", texture_->getPath().c_str());
    return false;
  }
  for (const auto& grandchild : child->getChildren())
    if (!acceptsChild(grandchild.get())) return false;
  return true;
}

void SpriteBatchNode::addChild(Node* child) {
  if (acceptsChild(child)) Node::addChild(child);
}
void SpriteBatchNode::addChild(Node* child, int localZOrder) {
  if (acceptsChild(child)) Node::addChild(child, localZOrder);
}
void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
  if (acceptsChild(child)) Node::addChild(child, localZOrder, tag);
}
void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
  if (acceptsChild(child)) Node::addChild(child, localZOrder, name);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
  if (!isVisible()) return;
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  quads_.clear();
  // Sprites wholly outside the view are left out (a track's ground runs far past the screen).
  view_ = Director::getInstance().getWinSize();
  // The view's bounds in the batch's space let a still child far outside it be passed over on
  // bounds it keeps (most of a track's ground); two points of margin, one more than the final
  // test takes, so rounding never drops a sprite that test would draw.
  const float det = world.a * world.d - world.b * world.c;
  hasViewInBatch_ = std::isfinite(det) && std::fabs(det) > 1e-12f;
  if (hasViewInBatch_) {
    const AffineTransform toBatch = world.inverse();
    const Vec2 corners[4] = {toBatch.apply({-2.0f, -2.0f}), toBatch.apply({view_.width + 2.0f, -2.0f}),
                             toBatch.apply({-2.0f, view_.height + 2.0f}),
                             toBatch.apply({view_.width + 2.0f, view_.height + 2.0f})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
      minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    viewInBatch_ = Rect(minX, minY, maxX - minX, maxY - minY);
  }
  appendQuads(this, world);
  if (!quads_.empty()) renderer.addQuads(getGlobalZOrder(), texture_.get(), blend_, quads_.data(), quads_.size());
}

// Children below zero, the node itself, then the rest: the order visit() would draw them in.
void SpriteBatchNode::appendQuads(Node* node, const AffineTransform& world) {
  const auto& children = node->getChildren();
  if (!children.empty()) node->sortAllChildren();
  std::size_t i = 0;
  // Most sprites have no children: those go straight to their quad.
  const bool cullInBatch = node == this && hasViewInBatch_;
  const auto appendChild = [&](Node* child) {
    if (!child->isVisible()) return;
    const bool childless = child->getChildren().empty();
    if (cullInBatch && childless) {
      const Sprite* sprite = child->asSprite();
      if (sprite && sprite->liesOutsideInParent(viewInBatch_)) return;
    }
    const AffineTransform childWorld = world * child->getNodeToParentTransform();
    if (childless)
      appendSprite(child, childWorld);
    else
      appendQuads(child, childWorld);
  };
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) appendChild(children[i].get());
  if (node != this) appendSprite(node, world);
  for (; i < children.size(); ++i) appendChild(children[i].get());
}

void SpriteBatchNode::appendSprite(Node* node, const AffineTransform& world) {
  Sprite* sprite = node->asSprite();
  // Texture swapped after joining: skipped (setTexture logged it).
  if (sprite && sprite->getTexture() == texture_.get() && sprite->getTextureRect().size.width > 0 &&
      sprite->getTextureRect().size.height > 0)
    sprite->appendWorldQuad(world, quads_, view_);
}

}  // namespace engine
