/*
 * Draws text by looking up each byte of the string in a grid of equal cells cut from one texture.
 * initWithString() loads the texture and works out the grid, updateQuads() turns the text into
 * node-space quads, and draw() submits transformed, tinted copies in one batch. The texture and
 * grid must be in place before updateQuads() runs, since it reads both.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
  auto* label = new LabelAtlas();
  return autoreleaseIfInitialised(label, label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar));
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
  Texture2D* texture = TextureCache::getInstance().addImage(charMapFile);
  if (!texture) return false;
  const float scale = texture->getContentScale();
  // Cells are given in points and the texture in pixels, hence the scale: 128 pixels, a width of 8
  // and a scale of 2 give 8 columns. Partial cells at the edge are dropped, and a size of zero or
  // less gives 0 instead of a division by zero.
  const int columns = itemWidth > 0 ? static_cast<int>(texture->getPixelsWide() / (itemWidth * scale)) : 0;
  const int rows = itemHeight > 0 ? static_cast<int>(texture->getPixelsHigh() / (itemHeight * scale)) : 0;
  if (columns < 1 || rows < 1) {
    logError("LabelAtlas: %s (%dx%d pixels) holds no %dx%d cell", charMapFile.c_str(), texture->getPixelsWide(),
             texture->getPixelsHigh(), itemWidth, itemHeight);
    return false;
  }
  // Members are assigned only after the checks, so a failed call leaves the label as it was.
  texture_ = texture;
  itemWidth_ = static_cast<float>(itemWidth);
  itemHeight_ = static_cast<float>(itemHeight);
  startChar_ = startChar;
  columns_ = columns;
  rows_ = rows;
  text_ = text;
  updateQuads();
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  updateQuads();
}

void LabelAtlas::updateQuads() {
  quads_.clear();
  const float scale = texture_->getContentScale();
  const float texW = static_cast<float>(texture_->getPixelsWide()),
              texH = static_cast<float>(texture_->getPixelsHigh());
  const float cellW = itemWidth_ * scale, cellH = itemHeight_ * scale;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // Works on bytes, not code points, so a two-byte UTF-8 character takes two places. The cast
    // keeps bytes from 0x80 up from going negative.
    const int index = static_cast<unsigned char>(text_[i]) - startChar_;
    if (index < 0 || index >= columns_ * rows_) {
      // The cell stays empty; the text keeps its width.
      if (!reportedBadChar_) {
        logWarning("LabelAtlas: %s has no cell for character %d", texture_->getPath().c_str(),
                   static_cast<unsigned char>(text_[i]));
        // Stays set when the text changes, so a label logs at most one such warning.
        reportedBadChar_ = true;
      }
      continue;
    }
    // With 16 columns and a startChar of 32, 'A' (65) has index 33, which is column 1 of row 2,
    // counted from 0 at the top left.
    const float u0 = (index % columns_) * cellW / texW, u1 = u0 + cellW / texW;
    const float v0 = (index / columns_) * cellH / texH, v1 = v0 + cellH / texH;
    const float x = static_cast<float>(i) * itemWidth_;
    Quad& q = quads_.emplace_back();
    q.bl.position = {x, 0};
    q.br.position = {x + itemWidth_, 0};
    q.tl.position = {x, itemHeight_};
    q.tr.position = {x + itemWidth_, itemHeight_};
    q.bl.u = q.tl.u = u0;
    q.br.u = q.tr.u = u1;
    q.tl.v = q.tr.v = v0;
    q.bl.v = q.br.v = v1;
  }
  setContentSize({static_cast<float>(text_.size()) * itemWidth_, itemHeight_});
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
  if (quads_.empty()) return;
  const Color3B c = getDisplayedColor();
  const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  scratch_.clear();
  for (Quad q : quads_) {
    for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
      v->position = transform.apply(v->position);
      v->color = color;
    }
    scratch_.push_back(q);
  }
  renderer.addQuads(getGlobalZOrder(), texture_.get(), blend_, scratch_.data(), scratch_.size());
}

}  // namespace engine
