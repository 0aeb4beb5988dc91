/*
 * Collects a frame's commands and replays them in drawing order. Quads are first appended to
 * quads_ in submission order, and endFrame() copies them to sortedQuads_ in sorted order, so that
 * neighbouring commands can share one draw call. The sorted vectors stay filled until the next
 * endFrame(), which is what the last-frame getters read.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <numeric>

namespace engine {

const char* shaderProgramName(ShaderProgram program) {
  switch (program) {
    case ShaderProgram::PositionColor:
      return "ShaderPositionColor";
    case ShaderProgram::PositionTextureColor:
      return "ShaderPositionTextureColor";
  }
  return "";
}

void Renderer::beginFrame() {
  queue_.clear();
  quads_.clear();
  nextOrder_ = 0;
  inFrame_ = true;
  onBeginFrame();
}

void Renderer::addQuads(float globalZ, const Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                        std::size_t count, ShaderProgram program) {
  if (count == 0) return;
  Command& command = queue_.emplace_back();
  command.type = Command::Type::Quads;
  command.globalZ = globalZ;
  command.order = nextOrder_++;
  command.texture = texture;
  command.blend = blend;
  command.program = program;
  // An index rather than a pointer, since quads_ may reallocate as it grows; it has to be taken
  // before the insert below.
  command.firstQuad = static_cast<std::uint32_t>(quads_.size());
  command.quadCount = static_cast<std::uint32_t>(count);
  quads_.insert(quads_.end(), quads, quads + count);
}

void Renderer::addCustomCommand(float globalZ, const AffineTransform& transform, CustomCallback callback) {
  // An empty std::function would throw when endFrame() calls it.
  if (!callback) return;
  Command& command = queue_.emplace_back();
  command.type = Command::Type::Custom;
  command.globalZ = globalZ;
  command.order = nextOrder_++;
  command.callback = std::move(callback);
  command.transform = transform;
}

void Renderer::endFrame() {
  // Sort an index (std::sort does not allocate; order makes the keys unique, so it is stable).
  indices_.resize(queue_.size());
  std::iota(indices_.begin(), indices_.end(), 0u);
  std::sort(indices_.begin(), indices_.end(), [this](std::uint32_t l, std::uint32_t r) {
    const Command& a = queue_[l];
    const Command& b = queue_[r];
    return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.order < b.order;
  });

  // Lay the quads out in drawing order so merged runs are contiguous.
  sorted_.clear();
  sortedQuads_.clear();
  for (std::uint32_t index : indices_) {
    Command& command = sorted_.emplace_back(std::move(queue_[index]));
    if (command.type == Command::Type::Quads) {
      const auto first = quads_.begin() + command.firstQuad;
      // From here firstQuad refers to sortedQuads_. With A (z 1, 2 quads) submitted before B (z 0,
      // 3 quads), B moves from 2 to 0 and A from 0 to 3.
      command.firstQuad = static_cast<std::uint32_t>(sortedQuads_.size());
      sortedQuads_.insert(sortedQuads_.end(), first, first + command.quadCount);
    }
  }
  queue_.clear();

  for (std::size_t i = 0; i < sorted_.size();) {
    const Command& command = sorted_[i];
    if (command.type == Command::Type::Custom) {
      command.callback(*this, command.transform);
      ++i;
      continue;
    }
    std::size_t count = command.quadCount;
    std::size_t j = i + 1;
    // Merging stops at the first custom command or state change, so drawing order is kept. Three
    // matching commands of 2, 3 and 1 quads give one call with 6.
    for (; j < sorted_.size(); ++j) {
      const Command& next = sorted_[j];
      if (next.type != Command::Type::Quads || next.texture != command.texture || next.blend != command.blend ||
          next.program != command.program)
        break;
      count += next.quadCount;
    }
    drawQuads(command.texture, command.blend, command.program, sortedQuads_.data() + command.firstQuad, count);
    i = j;
  }
  onEndFrame();
  inFrame_ = false;
}

}  // namespace engine
