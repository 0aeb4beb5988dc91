/*
 * Turns a texture, a rectangle in it and a trim offset into one quad, and culls that quad against
 * the view. Setters store values and mark the quad dirty; the corners are worked out again only
 * when getQuad() is next called, while colours are refreshed on every call. From there draw()
 * submits the quad by itself, and appendWorldQuad() puts it into a caller's list.
 * liesOutsideInParent() keeps bounds derived from the same quad, which markQuadDirty() discards
 * too.
 */
#include "engine/scene/Sprite.h"

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {
Sprite* Sprite::create() {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->init());
}
Sprite* Sprite::create(const std::string& filename) {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->initWithFile(filename));
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->initWithFile(filename, rect));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  // Tested here because the size is read from the texture before initWithTexture() could refuse
  // null.
  if (!texture) {
    logError("Sprite: no texture");
    return nullptr;
  }
  return createWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto* s = new Sprite();
  return autoreleaseIfInitialised(s, s->initWithSpriteFrameName(frameName));
}

bool Sprite::init() {
  texture_ = nullptr;
  setAnchorPoint({0.5f, 0.5f});
  // The empty rectangle makes draw() return early until a picture is set.
  setTextureRect(Rect());
  return true;
}

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance().addImage(filename);
  if (!texture) return false;
  return initWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance().addImage(filename);
  // Stops at null, so initWithTexture() does not add a second log line.
  return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) {
    logError("Sprite: no texture");
    return false;
  }
  setAnchorPoint({0.5f, 0.5f});
  texture_ = texture;
  // Clears any earlier frame's trim offset, since a plain rectangle counts as untrimmed and its
  // own size becomes the content size.
  unflippedOffset_ = Vec2::zero();
  markQuadDirty();
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    logError("Sprite: no sprite frame");
    return false;
  }
  if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
  // Has to follow initWithTexture(), which zeroes the offset and takes the trimmed size as content
  // size; this call puts the frame's offset and original size in their place.
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
  return frame && initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture && getBatchNode() && texture != getBatchNode()->getTexture())
    logError("Sprite: a sprite in a batch node cannot take another texture; it will not be drawn");
  texture_ = texture;
  markQuadDirty();
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  // Needed even though setContentSize() follows: that marks the quad only when the size differs,
  // so moving from one 32 x 32 rectangle to another would otherwise keep the old texture
  // coordinates.
  markQuadDirty();
  setContentSize(untrimmedSize);
}

void Sprite::setContentSize(const Size& size) {
  // The corners depend on the content size because the trimmed picture is centred in it.
  if (size != getContentSize()) markQuadDirty();
  Node::setContentSize(size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    logError("Sprite: no sprite frame to show");
    return;
  }
  if (frame->getTexture() != texture_.get()) setTexture(frame->getTexture());
  unflippedOffset_ = frame->getOffset();
  markQuadDirty();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

// Compares values, not frame identity, so two separate frames with equal data both match. The
// original size is not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
         frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

SpriteFrame* Sprite::getSpriteFrame() const {
  if (!texture_) return nullptr;
  // Passes the unflipped offset, so the sprite's flips do not become part of the frame.
  return SpriteFrame::createWithTexture(texture_.get(), rect_, rectRotated_, unflippedOffset_, getContentSize());
}

void Sprite::setFlippedX(bool flipped) {
  if (flippedX_ != flipped) markQuadDirty();
  flippedX_ = flipped;
}
void Sprite::setFlippedY(bool flipped) {
  if (flippedY_ != flipped) markQuadDirty();
  flippedY_ = flipped;
}

// The reference is to the sprite's cached quad, whose contents change with later calls; copy it to
// keep a snapshot.
const Quad& Sprite::getQuad() const {
  updateQuad();
  return quad_;
}

void Sprite::updateQuad() const {
  const Color3B c = getDisplayedColor();
  const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  // Set before the dirty test because colour and opacity changes do not mark the quad.
  quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
  if (!quadDirty_) return;
  quadDirty_ = false;
  const Size content = getContentSize();
  const Size size = rect_.size;
  // The trimmed picture sits at its offset from the centre of the untrimmed one.
  const float ox = (flippedX_ ? -unflippedOffset_.x : unflippedOffset_.x) + (content.width - size.width) * 0.5f;
  const float oy = (flippedY_ ? -unflippedOffset_.y : unflippedOffset_.y) + (content.height - size.height) * 0.5f;
  // A 60 x 40 picture with offset (5, -10) in 100 x 100 content starts at (25, 20); flipped in x
  // it starts at (15, 20).
  offsetPosition_ = {ox, oy};
  quad_.bl.position = {ox, oy};
  quad_.br.position = {ox + size.width, oy};
  quad_.tl.position = {ox, oy + size.height};
  quad_.tr.position = {ox + size.width, oy + size.height};

  float left = 0, right = 1, top = 0, bottom = 1;
  if (texture_) {
    const float scale = texture_->getContentScale();
    const float w = static_cast<float>(texture_->getPixelsWide()), h = static_cast<float>(texture_->getPixelsHigh());
    const float px = rect_.origin.x * scale, py = rect_.origin.y * scale;
    // A rotated frame occupies height x width in the texture, turned clockwise.
    const float pw = (rectRotated_ ? size.height : size.width) * scale;
    const float ph = (rectRotated_ ? size.width : size.height) * scale;
    // Points become pixels, then fractions of the texture. With content scale 2, a 256 pixel wide
    // texture and a rectangle at x 16, width 32, left is 32 / 256 = 0.125 and right 96 / 256 =
    // 0.375.
    left = px / w;
    right = (px + pw) / w;
    top = py / h;
    bottom = (py + ph) / h;
  }
  // The clockwise turn puts the picture's left edge along the top of its texture area and its
  // bottom edge along the left, so the lower left corner reads from (left, top).
  if (rectRotated_) {
    quad_.bl.u = left, quad_.bl.v = top;
    quad_.br.u = left, quad_.br.v = bottom;
    quad_.tl.u = right, quad_.tl.v = top;
    quad_.tr.u = right, quad_.tr.v = bottom;
  } else {
    quad_.bl.u = left, quad_.bl.v = bottom;
    quad_.br.u = right, quad_.br.v = bottom;
    quad_.tl.u = left, quad_.tl.v = top;
    quad_.tr.u = right, quad_.tr.v = top;
  }
  const auto swapUV = [](QuadVertex& a, QuadVertex& b) {
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
  };
  // Flips exchange texture coordinates and leave positions alone, so bl stays the low corner and
  // tr the high one, as extentOf() requires. Working on the upright corners makes this hold for
  // rotated frames too.
  if (flippedX_) {
    swapUV(quad_.bl, quad_.br);
    swapUV(quad_.tl, quad_.tr);
  }
  if (flippedY_) {
    swapUV(quad_.bl, quad_.tl);
    swapUV(quad_.br, quad_.tr);
  }
}

Quad Sprite::getWorldQuad(const AffineTransform& world) const {
  Quad q = getQuad();
  q.bl.position = world.apply(q.bl.position);
  q.br.position = world.apply(q.br.position);
  q.tl.position = world.apply(q.tl.position);
  q.tr.position = world.apply(q.tr.position);
  return q;
}

Sprite::Extent Sprite::extentOf(const Quad& local, const AffineTransform& t) {
  // The node-space quad is an upright rectangle, so its bounds follow from its centre and the
  // transform's linear part, before any corner is worked out.
  const Vec2 low = local.bl.position, high = local.tr.position;
  const Vec2 centre = t.apply({(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f});
  const float halfW = (high.x - low.x) * 0.5f, halfH = (high.y - low.y) * 0.5f;
  // Absolute values pick the farthest corner whatever the signs. A quarter turn (a = d = 0, b = 1,
  // c = -1) of half extents 50 x 10 gives reaches 10 x 50.
  return {centre, std::fabs(t.a) * halfW + std::fabs(t.c) * halfH, std::fabs(t.b) * halfW + std::fabs(t.d) * halfH};
}

bool Sprite::liesOutsideInParent(const Rect& area) const {
  // The version catches transform changes and the flag catches picture changes. The flag also
  // covers the first call, when both versions may still be 0. Moving the parent invalidates
  // nothing, as the bounds are in its space.
  if (!parentExtentKnown_ || parentExtentVersion_ != getTransformVersion()) {
    parentExtent_ = extentOf(getQuad(), getNodeToParentTransform());
    parentExtentVersion_ = getTransformVersion();
    parentExtentKnown_ = true;
  }
  const Extent& e = parentExtent_;
  // Strict comparisons: a sprite that only touches the area's edge is not outside.
  return e.centre.x + e.reachX < area.getMinX() || e.centre.x - e.reachX > area.getMaxX() ||
         e.centre.y + e.reachY < area.getMinY() || e.centre.y - e.reachY > area.getMaxY();
}

void Sprite::appendWorldQuad(const AffineTransform& world, std::vector<Quad>& quads, Size view) const {
  const Quad& local = getQuad();
  // A point of margin keeps rounding from dropping a quad that touches the view.
  const Extent e = extentOf(local, world);
  const float reachX = e.reachX + 1.0f, reachY = e.reachY + 1.0f;
  // With centre x -20.5 and a true reach of 20, the padded sum is 0.5, so the quad is kept
  // although it ends half a point left of the view.
  if (e.centre.x + reachX < 0.0f || e.centre.x - reachX > view.width || e.centre.y + reachY < 0.0f ||
      e.centre.y - reachY > view.height)
    return;
  // Growing the vector does not disturb local, which refers to the sprite's own quad.
  Quad& q = quads.emplace_back(local);
  q.bl.position = world.apply(local.bl.position);
  q.br.position = world.apply(local.br.position);
  q.tl.position = world.apply(local.tl.position);
  q.tr.position = world.apply(local.tr.position);
}

SpriteBatchNode* Sprite::getBatchNode() const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* batch = dynamic_cast<SpriteBatchNode*>(p)) return batch;
    // Only an unbroken chain of sprites leads to a batch node; a plain node in between ends the
    // search with null.
    if (!dynamic_cast<Sprite*>(p)) return nullptr;
  }
  return nullptr;
}

bool Sprite::acceptsChild(Node* child) const {
  SpriteBatchNode* batch = getBatchNode();
  // Outside a batch node every child passes. Inside one the batch decides, and a refused child is
  // simply not added.
  return !batch || batch->acceptsChild(child);
}

void Sprite::addChild(Node* child) {
  // Each overload makes this check itself because its qualified call goes straight to Node's
  // version.
  if (!acceptsChild(child)) return;
  Node::addChild(child);
}

void Sprite::addChild(Node* child, int localZOrder) {
  if (!acceptsChild(child)) return;
  Node::addChild(child, localZOrder);
}

void Sprite::addChild(Node* child, int localZOrder, int tag) {
  if (!acceptsChild(child)) return;
  Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!acceptsChild(child)) return;
  Node::addChild(child, localZOrder, name);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  // The corners are transformed first, since the view test here works on the world quad.
  const Quad quad = getWorldQuad(transform);
  const Size view = Director::getInstance().getWinSize();
  if (isOutsideView(quad, view.width, view.height)) return;
  renderer.addQuads(getGlobalZOrder(), texture_.get(), blend_, &quad, 1);
}

}  // namespace engine
