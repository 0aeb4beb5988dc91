/*
 * Checks and stores where a picture lies in a texture; the short form describes an untrimmed,
 * upright picture whose original size is its rectangle's size.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::zero(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
  auto* frame = new SpriteFrame();
  return autoreleaseIfInitialised(frame, frame->init(texture, rect, rotated, offset, originalSize));
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
  if (!texture) {
    logError("SpriteFrame: no texture");
    return false;
  }
  // Only negative sizes are refused. A zero width or height is accepted here, and Sprite::draw and
  // SpriteBatchNode::appendQuads leave such a picture out when drawing.
  if (rect.size.width < 0 || rect.size.height < 0) {
    logError("SpriteFrame: negative rectangle size %gx%g", rect.size.width, rect.size.height);
    return false;
  }
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

}  // namespace engine
