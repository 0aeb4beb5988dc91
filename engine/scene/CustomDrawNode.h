#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that draws its own vertices through a custom render command. By default it draws the
// buffer's vertices with the chosen primitive, program and blend; subclasses override onDraw()
// to decide per frame (the callback runs in the renderer, after the scene has been visited).
class CustomDrawNode : public Node {
public:
  static CustomDrawNode* create();

  VertexBuffer& getVertexBuffer() { return vertices_; }
  const VertexBuffer& getVertexBuffer() const { return vertices_; }
  void setPrimitive(Primitive primitive) { primitive_ = primitive; }
  Primitive getPrimitive() const { return primitive_; }
  void setShaderProgram(ShaderProgram program) { program_ = program; }
  ShaderProgram getShaderProgram() const { return program_; }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
  CustomDrawNode() = default;
  // Runs inside the renderer with this node's world transform.
  virtual void onDraw(Renderer& renderer, const AffineTransform& transform);

private:
  VertexBuffer vertices_;
  Primitive primitive_ = Primitive::Triangles;
  ShaderProgram program_ = ShaderProgram::PositionColor;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
