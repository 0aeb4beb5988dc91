#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// A picture's place in a texture. All values are in points.
// rect: where the (trimmed) picture lies in the texture, origin at the texture's top-left, with
//   the picture's own width and height (a rotated frame occupies height x width in the texture);
// rotated: stored turned 90 degrees clockwise;
// offset: of the trimmed picture's centre from the original picture's centre, y up;
// originalSize: the untrimmed size, which sprites take as their content size.
class SpriteFrame final : public Ref {
public:
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize);

  Texture2D* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }

private:
  SpriteFrame() = default;
  bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
