#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Texture2D;
class VertexBuffer;

// Receives what nodes submit during a visit; a backend draws it.
//
// Frame contract:
//  - The director calls beginFrame(), visits the running scene, then endFrame().
//  - During the visit nodes call addQuads() and addCustomCommand(). Quads are copied, so the
//    node's own storage may change right after the call.
//  - endFrame() orders the queue by global z, then by submission (scene order), and replays it:
//    consecutive quad commands with the same texture, blend and program become one
//    drawQuads() call; a custom command runs its callback with this renderer and its transform.
//    Inside a callback, drawVertices() is the way to draw.
//  - Positions are world-space points, origin at the window's lower left; the backend maps
//    Director::getWinSize() onto its viewport (points x content scale factor = pixels).
//  - Backends implement the protected hooks; they never see nodes. Steady-state frames do not
//    allocate: the queue's vectors are kept and reused.
class Renderer {
public:
  using CustomCallback = std::function<void(Renderer&, const AffineTransform&)>;

  struct Command {
    enum class Type : std::uint8_t { Quads, Custom };
    Type type = Type::Quads;
    float globalZ = 0.0f;
    std::uint32_t order = 0;
    // Quads: a span of the frame's quad store.
    const Texture2D* texture = nullptr;
    BlendFunc blend;
    ShaderProgram program = ShaderProgram::PositionTextureColor;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    // Custom.
    CustomCallback callback;
    AffineTransform transform;
  };

  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  virtual ~Renderer() = default;

  // Overrides must call these; backends usually need only the protected hooks.
  virtual void beginFrame();
  virtual void endFrame();

  // Quads are in world-space points. A null texture draws untextured with the colour only.
  void addQuads(float globalZ, const Texture2D* texture, const BlendFunc& blend, const Quad* quads, std::size_t count,
                ShaderProgram program = ShaderProgram::PositionTextureColor);
  void addCustomCommand(float globalZ, const AffineTransform& transform, CustomCallback callback);

  // For custom callbacks: draws count vertices of the buffer (from the start) with the program.
  // Lines are one unit wide.
  virtual void drawVertices(const VertexBuffer& buffer, std::size_t count, Primitive primitive, ShaderProgram program,
                            const BlendFunc& blend, const AffineTransform& transform) {}

  // The commands of the last finished frame in drawing order, and the quads they refer to.
  const std::vector<Command>& getLastFrameCommands() const { return sorted_; }
  const Quad* getLastFrameQuads() const { return sortedQuads_.data(); }
  bool isInFrame() const { return inFrame_; }

protected:
  // What the frame has submitted so far, in submission order (for overrides of endFrame()).
  const std::vector<Command>& getQueuedCommands() const { return queue_; }
  virtual void onBeginFrame() {}
  virtual void onEndFrame() {}
  // One draw call: count quads of the same texture, blend and program.
  virtual void drawQuads(const Texture2D* texture, const BlendFunc& blend, ShaderProgram program, const Quad* quads,
                         std::size_t count) {}

private:
  std::vector<Command> queue_;
  std::vector<Quad> quads_;
  std::vector<std::uint32_t> indices_;
  std::vector<Command> sorted_;
  std::vector<Quad> sortedQuads_;
  std::uint32_t nextOrder_ = 0;
  bool inFrame_ = false;
};

}  // namespace engine
