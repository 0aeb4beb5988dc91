#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class SpriteBatchNode;

// A textured quad: a whole texture, a rectangle of it, or a sprite frame (trimmed, rotated).
// Its content size is the untrimmed picture size. Outside a batch node it submits one quad per
// draw; inside one, the batch node draws it.
class Sprite : public Node {
public:
  static Sprite* create();
  // Null with a log line when the picture cannot be loaded.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // Null with a log line when no such frame is cached.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const Rect& rect);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& frameName);

  // Keeps the texture rectangle; use setTextureRect to change it.
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_.get(); }
  // Rectangle in points, origin at the texture's top-left; the content size becomes its size.
  void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  const Vec2& getOffsetPosition() const { return offsetPosition_; }

  // Shows a frame; its texture becomes the sprite's.
  virtual void setSpriteFrame(SpriteFrame* frame);
  // Logs and keeps the current frame when the name is unknown.
  void setSpriteFrame(const std::string& frameName);
  void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
  bool isFrameDisplayed(const SpriteFrame* frame) const;
  // A new frame describing what is shown now.
  SpriteFrame* getSpriteFrame() const;

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  // The quad in node space (origin at the content's lower left), colours from the displayed
  // colour and opacity.
  const Quad& getQuad() const;
  // The quad through a node-to-world transform.
  Quad getWorldQuad(const AffineTransform& world) const;
  // The same, put straight at the end of a batch's quads unless it lies outside the view
  // (width x height points from the origin).
  void appendWorldQuad(const AffineTransform& world, std::vector<Quad>& quads, Size view) const;
  // Whether the sprite lies wholly outside `area`, a rectangle in its parent's space. Its bounds
  // there are kept until its transform or picture changes, so a batch passes over a still sprite
  // far outside the view without working out its corners.
  bool liesOutsideInParent(const Rect& area) const;
  // The batch node drawing this sprite (the nearest batch-node ancestor), or null.
  SpriteBatchNode* getBatchNode() const;

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void draw(Renderer& renderer, const AffineTransform& transform) override;
  void setContentSize(const Size& size) override;
  Sprite* asSprite() override { return this; }

protected:
  Sprite() = default;
  // Inside a batch node only sprites of the batch's texture may be added.
  bool acceptsChild(Node* child) const;

private:
  // Corners and texture coordinates again after what they depend on changed; colours always.
  void updateQuad() const;
  void markQuadDirty() {
    quadDirty_ = true;
    parentExtentKnown_ = false;
  }
  // The bounds of a node-space quad through a transform: a centre and the half extents.
  struct Extent {
    Vec2 centre;
    float reachX = 0, reachY = 0;
  };
  static Extent extentOf(const Quad& local, const AffineTransform& t);

  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 unflippedOffset_;
  mutable Vec2 offsetPosition_;
  bool flippedX_ = false, flippedY_ = false;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
  mutable Quad quad_;
  mutable bool quadDirty_ = true;
  // The quad's bounds in the parent's space, as of transform version parentExtentVersion_.
  mutable Extent parentExtent_;
  mutable std::uint32_t parentExtentVersion_ = 0;
  mutable bool parentExtentKnown_ = false;
};

}  // namespace engine
