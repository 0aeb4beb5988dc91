#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// Text in an AngelCode bitmap font, left aligned unless told otherwise; "\n" starts a new line one
// line height down. The content size is the widest line's advance by the number of lines times the
// line height.
class Label : public Node {
public:
  // Null with a log line when the font or a page picture cannot be loaded.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text);

  bool initWithBMFont(const std::string& fntFile, const std::string& text);

  // Lays the text out again only when it changed; storage is reused.
  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // Lines shorter than the widest sit at its left edge, or centred under it.
  enum class Alignment { Left, Center };
  void setAlignment(Alignment alignment);
  Alignment getAlignment() const { return alignment_; }

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  const BMFontConfiguration* getConfiguration() const { return config_.get(); }

  struct GlyphQuad {
    Quad quad;  // node space; colours are filled in at draw time
    int page = 0;
    int line = 0;  // from the top
  };
  const std::vector<GlyphQuad>& getGlyphQuads() const { return glyphs_; }
  std::size_t getLineCount() const { return lineCount_; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
  Label() = default;

private:
  void layout();

  RefPtr<BMFontConfiguration> config_;
  std::vector<RefPtr<Texture2D>> pages_;
  std::string text_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<Quad> scratch_;
  std::vector<float> lineWidths_;  // advance of each line, kept for reuse
  std::size_t lineCount_ = 0;
  Alignment alignment_ = Alignment::Left;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
