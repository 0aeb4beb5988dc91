#pragma once

namespace engine {

// Receives what nodes submit during a visit; a backend draws it.
// The director calls beginFrame(), visits the running scene, then endFrame().
class Renderer {
public:
  virtual ~Renderer() = default;
  virtual void beginFrame() {}
  virtual void endFrame() {}
};

}  // namespace engine
