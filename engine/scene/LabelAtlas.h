#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// Text from a character map: a picture cut into a fixed grid of cells, left to right and top
// to bottom, the first cell holding startChar. Cells are in points.
class LabelAtlas : public Node {
public:
  // Null with a log line when the map cannot be loaded or the cell size is unusable.
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar);

  bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                      int startChar);

  // Re-fills the quads only when the text changed; storage is reused.
  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  Texture2D* getTexture() const { return texture_.get(); }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

  // Node-space quads of the drawable characters.
  const std::vector<Quad>& getQuads() const { return quads_; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
  LabelAtlas() = default;

private:
  void updateQuads();

  RefPtr<Texture2D> texture_;
  std::string text_;
  float itemWidth_ = 0, itemHeight_ = 0;
  int startChar_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<Quad> quads_;
  std::vector<Quad> scratch_;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
  bool reportedBadChar_ = false;
};

}  // namespace engine
