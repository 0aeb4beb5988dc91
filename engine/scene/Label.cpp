/*
 * Lays out text in a bitmap font and draws it as textured quads. initWithBMFont loads the font
 * description and its page textures, then layout() turns the string into node-space quads and sets
 * the content size; setString and setAlignment run it again only on a real change. draw() leaves
 * those quads untouched and works on transformed, coloured copies, one batch per page.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// Decodes one UTF-8 sequence; a stray byte stands for itself.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // The lead byte tells how many continuation bytes follow. For 0xC3 0xA9 extra is 1: 0xC3 & 0x1F
  // is 3, shifted by 6 gives 192, and the low six bits of 0xA9 add 41, so the result is 233.
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A sequence that would run past the end is cut to its lead byte, which keeps byte(i + k) inside
  // the string.
  if (c >= 0xF8 || i + extra >= s.size()) extra = 0;
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded on its own
      // next time.
      ++i;
      return c;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += 1 + extra;
  return cp;
}

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
  auto* label = new Label();
  return autoreleaseIfInitialised(label, label->initWithBMFont(fntFile, text));
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text) {
  BMFontConfiguration* config = BMFontConfiguration::create(fntFile);
  if (!config) return false;
  pages_.clear();
  // pages_ keeps the order of the configuration's list, because a glyph's page number is used as
  // an index into it.
  for (const std::string& page : config->getPages()) {
    Texture2D* texture = TextureCache::getInstance().addImage(page);
    if (!texture) {
      logError("Label: font %s: page picture %s could not be loaded", fntFile.c_str(), page.c_str());
      return false;
    }
    pages_.emplace_back(texture);
  }
  config_ = config;
  setAnchorPoint({0.5f, 0.5f});
  text_ = text;
  layout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setAlignment(Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  layout();
}

// Walks the text with a pen that starts on the top line and moves down, then shifts the lines if
// centred. The first page's content scale is applied to all pages. With a line height of 40 pixels
// and scale 2, two lines give a height of 40, with line tops at 40 and 20.
void Label::layout() {
  glyphs_.clear();
  if (!config_) return;
  // Font files are in pixels of their pages.
  const float scale = pages_.empty() ? 1.0f : pages_.front()->getContentScale();
  const float lineHeight = config_->getLineHeight() / scale;

  lineCount_ = text_.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
  const float height = static_cast<float>(lineCount_) * lineHeight;
  float lineTop = height;
  float penX = 0, widest = 0;
  int line = 0;
  lineWidths_.clear();
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < text_.size();) {
    const std::uint32_t cp = nextCodepoint(text_, i);
    if (cp == '\n') {
      widest = std::max(widest, penX);
      lineWidths_.push_back(penX);
      penX = 0;
      lineTop -= lineHeight;
      ++line;
      previous = 0;
      continue;
    }
    const BMFontConfiguration::Glyph* glyph = config_->getGlyph(cp);
    // A missing character takes no width, and clearing `previous` keeps kerning from being applied
    // across it.
    if (!glyph) {
      config_->reportMissingGlyph(cp);
      previous = 0;
      continue;
    }
    if (previous) penX += config_->getKerning(previous, cp) / scale;
    previous = cp;

    const Texture2D* page = pages_[static_cast<std::size_t>(glyph->page)].get();
    const float x = penX + glyph->xOffset / scale;
    const float top = lineTop - glyph->yOffset / scale;
    const float w = glyph->rect.size.width / scale, h = glyph->rect.size.height / scale;
    GlyphQuad& out = glyphs_.emplace_back();
    out.page = glyph->page;
    out.line = line;
    Quad& q = out.quad;
    q.bl.position = {x, top - h};
    q.br.position = {x + w, top - h};
    q.tl.position = {x, top};
    q.tr.position = {x + w, top};
    // Pixels are divided by pixels here, so the content scale stays out: a rect at x 64, 32 wide,
    // on a 256-pixel page spans 0.25 to 0.375.
    const float pw = static_cast<float>(page->getPixelsWide()), ph = static_cast<float>(page->getPixelsHigh());
    const float left = glyph->rect.origin.x / pw, right = (glyph->rect.origin.x + glyph->rect.size.width) / pw;
    const float vTop = glyph->rect.origin.y / ph, vBottom = (glyph->rect.origin.y + glyph->rect.size.height) / ph;
    q.bl.u = q.tl.u = left;
    q.br.u = q.tr.u = right;
    q.tl.v = q.tr.v = vTop;
    q.bl.v = q.br.v = vBottom;
    penX += glyph->xAdvance / scale;
  }
  // The last line has no newline to close it, so its width is recorded here; centring needs a
  // width for each line index.
  widest = std::max(widest, penX);
  lineWidths_.push_back(penX);
  if (alignment_ == Alignment::Center)
    for (GlyphQuad& glyph : glyphs_) {
      // With the widest line at 100, a line of 60 moves right by 20.
      const float shift = (widest - lineWidths_[static_cast<std::size_t>(glyph.line)]) * 0.5f;
      for (QuadVertex* v : {&glyph.quad.bl, &glyph.quad.br, &glyph.quad.tl, &glyph.quad.tr}) v->position.x += shift;
    }
  setContentSize({widest, height});
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
  if (glyphs_.empty()) return;
  const Color3B c = getDisplayedColor();
  const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  // Each batch takes a single texture, so the glyphs are gone through once per page.
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    scratch_.clear();
    for (const GlyphQuad& glyph : glyphs_) {
      if (static_cast<std::size_t>(glyph.page) != page) continue;
      Quad q = glyph.quad;
      for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->position = transform.apply(v->position);
        v->color = color;
      }
      scratch_.push_back(q);
    }
    if (!scratch_.empty())
      renderer.addQuads(getGlobalZOrder(), pages_[page].get(), blend_, scratch_.data(), scratch_.size());
  }
}

}  // namespace engine
