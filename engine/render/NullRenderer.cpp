/*
 * Records draw calls instead of issuing them. While endFrame() replays the queue, drawQuads() and
 * drawVertices() append to calls_; onEndFrame() then tallies the sorted commands and publishes
 * both as the last frame's results, readable until the next frame ends.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/VertexBuffer.h"

namespace engine {

void NullRenderer::onBeginFrame() {
  current_ = {};
  calls_.clear();
}

void NullRenderer::drawQuads(const Texture2D* texture, const BlendFunc& blend, ShaderProgram program, const Quad* quads,
                             std::size_t count) {
  ++current_.drawCalls;
  DrawCall& call = calls_.emplace_back();
  call.texture = texture;
  call.blend = blend;
  call.program = program;
  // The subtraction is valid because endFrame() passes pointers into the same sorted array that
  // getLastFrameQuads() returns.
  call.firstQuad = static_cast<std::size_t>(quads - getLastFrameQuads());
  call.count = count;
}

void NullRenderer::drawVertices(const VertexBuffer& buffer, std::size_t count, Primitive primitive,
                                ShaderProgram program, const BlendFunc& blend, const AffineTransform& transform) {
  if (count > buffer.size()) count = buffer.size();
  if (count == 0) return;
  ++current_.drawCalls;
  current_.vertices += count;
  DrawCall& call = calls_.emplace_back();
  call.blend = blend;
  call.program = program;
  call.primitive = primitive;
  call.count = count;
  call.transform = transform;
}

void NullRenderer::onEndFrame() {
  for (const Command& command : getLastFrameCommands()) {
    ++current_.commands;
    if (command.type == Command::Type::Quads) {
      ++current_.quadCommands;
      current_.quads += command.quadCount;
    } else {
      ++current_.customCommands;
    }
  }
  last_ = current_;
  // Swapping keeps both vectors' storage in use; onBeginFrame() clears the older list.
  lastCalls_.swap(calls_);
  ++frames_;
}

}  // namespace engine
