#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Sprite;

// Draws all its sprites, and their sprite children, with one texture in one quad command,
// in z order. Only sprites of that texture may join; anything else is refused with a log line.
class SpriteBatchNode : public Node {
public:
  static constexpr std::size_t kDefaultCapacity = 29;

  // Null with a log line when the picture cannot be loaded.
  static SpriteBatchNode* create(const std::string& filename, std::size_t capacity = kDefaultCapacity);
  static SpriteBatchNode* createWithTexture(Texture2D* texture, std::size_t capacity = kDefaultCapacity);

  bool initWithTexture(Texture2D* texture, std::size_t capacity);
  bool initWithFile(const std::string& filename, std::size_t capacity);

  Texture2D* getTexture() const { return texture_.get(); }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  // Quads the batch holds room for; grows as sprites arrive.
  std::size_t getCapacity() const { return quads_.capacity(); }

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  // True for a sprite (with sprite children) of this batch's texture; logs otherwise.
  bool acceptsChild(const Node* child) const;

  void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
  void appendQuads(Node* node, const AffineTransform& world);
  void appendSprite(Node* node, const AffineTransform& world);

  RefPtr<Texture2D> texture_;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
  std::vector<Quad> quads_;
  Size view_;
  // The view (with a margin) in the batch's own space, when the batch's transform can be undone.
  Rect viewInBatch_;
  bool hasViewInBatch_ = false;
};

}  // namespace engine
