#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {

// Vertices a node keeps across frames. The version changes with every edit, so a backend
// re-uploads only after a change; the backend may hang its GPU buffer on it.
class VertexBuffer final {
public:
  struct BackendData {
    virtual ~BackendData() = default;
  };

  VertexBuffer() = default;
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  void reserve(std::size_t count) { vertices_.reserve(count); }
  void push(const VertexPositionColor& vertex) {
    vertices_.push_back(vertex);
    ++version_;
  }
  // Direct access for callers that manage growth themselves; counts as an edit.
  std::vector<VertexPositionColor>& edit() {
    ++version_;
    return vertices_;
  }
  void clear() {
    vertices_.clear();
    ++version_;
  }
  std::size_t size() const { return vertices_.size(); }
  std::size_t capacity() const { return vertices_.capacity(); }
  const VertexPositionColor* data() const { return vertices_.data(); }
  std::uint64_t getVersion() const { return version_; }
  // Forces a re-upload (the GL context was re-created).
  void markDirty() { ++version_; }

  void setBackendData(std::unique_ptr<BackendData> data) { backendData_ = std::move(data); }
  BackendData* getBackendData() const { return backendData_.get(); }

private:
  std::vector<VertexPositionColor> vertices_;
  std::uint64_t version_ = 1;
  std::unique_ptr<BackendData> backendData_;
};

}  // namespace engine
