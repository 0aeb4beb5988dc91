#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/sdl/GlHandles.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/render/Renderer.h"

namespace engine::sdl {

// Draws the engine's render commands with OpenGL ES 2 on the current context. Coordinates are
// points with the origin lower left; the viewport covers the drawable in pixels. Textures and
// vertex buffers are uploaded on first use and again after they change or the context is re-created.
class GlesRenderer final : public Renderer {
public:
  // Needs a current GL ES 2 context; isReady() tells whether the programs compiled.
  GlesRenderer();
  ~GlesRenderer() override;

  bool isReady() const { return ready_; }
  // The area drawn on: the window in points and the drawable in pixels.
  void setViewSize(const Size& points, int pixelsWide, int pixelsHigh);
  // The part of the drawable the points map onto (pixels from the lower left); by default all of
  // it. The rest is cleared black.
  void setViewport(const Rect& pixels);
  void setClearColor(float r, float g, float b, float a) { clear_ = {r, g, b, a}; }

  // The context was lost (its objects are gone, nothing is deleted); call with the new one current.
  void recreateGlObjects();

  // Decodes the pictures the frame uploads side by side before drawing it.
  void endFrame() override;

  void drawVertices(const VertexBuffer& buffer, std::size_t count, Primitive primitive, ShaderProgram program,
                    const BlendFunc& blend, const AffineTransform& transform) override;

  // Blocks until the GL has drawn everything sent so far.
  void finishDrawing();

  // GL draw calls of the last finished frame.
  std::size_t getLastFrameDrawCalls() const { return lastDrawCalls_; }
  // The drawable's pixels, top row first, RGBA.
  std::vector<std::uint8_t> readPixels() const;
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }

protected:
  void onBeginFrame() override;
  void onEndFrame() override;
  void drawQuads(const Texture2D* texture, const BlendFunc& blend, ShaderProgram program, const Quad* quads,
                 std::size_t count) override;

private:
  struct Program {
    GlProgram program;
    GLint mvp = -1;
    GLint sampler = -1;
  };
  bool createGlObjects();
  void abandonGlObjects();
  void useProgram(ShaderProgram which, const std::array<float, 16>& mvp);
  void applyBlend(const BlendFunc& blend);
  GLuint textureFor(const Texture2D* texture);
  // The texture's GL object when it is current in this context; null when it must be uploaded.
  struct TextureData;
  TextureData* uploaded(const Texture2D* texture) const;

  // Shared with the GL objects hung on textures and vertex buffers, which outlive the renderer:
  // they delete their names only while the context that made them is alive.
  struct ContextToken {
    bool alive = true;
    std::uint64_t generation = 1;  // bumped when the context is re-created
  };
  struct VertexData;

  bool ready_ = false;
  std::shared_ptr<ContextToken> context_ = std::make_shared<ContextToken>();
  std::array<Program, 2> programs_;
  GlBuffer quadBuffer_;
  GlBuffer indexBuffer_;
  GlTexture white_;
  std::array<float, 16> projection_{};
  std::array<float, 4> clear_{0, 0, 0, 1};
  Size points_{1, 1};
  int pixelsWide_ = 1, pixelsHigh_ = 1;
  int viewX_ = 0, viewY_ = 0, viewW_ = 1, viewH_ = 1;
  std::size_t drawCalls_ = 0, lastDrawCalls_ = 0;
  bool warnedVertexProgram_ = false;
};

}  // namespace engine::sdl
