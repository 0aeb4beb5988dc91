#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing and counts what would be drawn, so tests can check a scene's output.
class NullRenderer final : public Renderer {
public:
  struct FrameStats {
    std::size_t commands = 0;
    std::size_t quadCommands = 0;
    std::size_t customCommands = 0;
    std::size_t quads = 0;
    // Merged quad runs plus drawVertices calls.
    std::size_t drawCalls = 0;
    std::size_t vertices = 0;
  };
  // One drawQuads or drawVertices call as the backend would see it.
  struct DrawCall {
    const Texture2D* texture = nullptr;
    BlendFunc blend;
    ShaderProgram program = ShaderProgram::PositionTextureColor;
    Primitive primitive = Primitive::Triangles;
    std::size_t firstQuad = 0;  // into getLastFrameQuads(); quads only
    std::size_t count = 0;      // quads, or vertices
    AffineTransform transform;
  };

  NullRenderer() = default;

  void drawVertices(const VertexBuffer& buffer, std::size_t count, Primitive primitive, ShaderProgram program,
                    const BlendFunc& blend, const AffineTransform& transform) override;

  const FrameStats& getLastFrameStats() const { return last_; }
  const std::vector<DrawCall>& getLastFrameDrawCalls() const { return lastCalls_; }
  std::size_t getFramesDrawn() const { return frames_; }

protected:
  void onBeginFrame() override;
  void onEndFrame() override;
  void drawQuads(const Texture2D* texture, const BlendFunc& blend, ShaderProgram program, const Quad* quads,
                 std::size_t count) override;

private:
  FrameStats current_, last_;
  std::vector<DrawCall> calls_, lastCalls_;
  std::size_t frames_ = 0;
};

}  // namespace engine
