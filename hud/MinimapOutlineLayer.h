#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/platform/EventListener.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/CustomDrawNode.h"

// How a draw layer's vertices are drawn; values without a primitive draw nothing.
using tDrawMode = int;
enum : tDrawMode {
  kDrawModeTriangleStrip = 0,
  kDrawModeTriangleFan = 1,
  kDrawModeTriangles = 2,
  kDrawModeLines = 4,
};

// A node that draws a growing list of coloured vertices in one draw call per frame, through
// the renderer's custom command. The minimap draws its track outline with it.
class MinimapOutlineLayer final : public engine::CustomDrawNode {
public:
  static constexpr int kInitialCapacity = 512;

  static MinimapOutlineLayer* create();
  bool init() override;
  ~MinimapOutlineLayer() override;

  // Appends (a, colour) and (b, colour). Lines are always one unit wide; width is ignored.
  void drawSegment(engine::Vec2 a, engine::Vec2 b, float width, engine::Color4B colour);
  void clear();
  void setGlDrawMode(tDrawMode mode) { drawMode = mode; }
  tDrawMode getGlDrawMode() const { return drawMode; }
  // Grows to fit n more vertices, by n or by the old capacity, whichever is larger.
  void ensureCapacity(int n);
  int getCount() const { return static_cast<int>(getVertexBuffer().size()); }
  int getCapacity() const { return capacity; }
  const engine::VertexPositionColor* getVertices() const { return getVertexBuffer().data(); }

  // The dynamic-vertex interface is accepted for callers that use it, and draws nothing.
  void addToDynamicVerts2DwithColor(engine::Vec2 point, engine::Color4B colour);
  void addToDynamicVertswithColor(float x, float y, float z, engine::Color4B colour);
  void setReadyToDrawDynamicVerts(bool ready);
  void clearDynamicDrawArray();

protected:
  void onDraw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

private:
  MinimapOutlineLayer() = default;
  // Everything a new GL context needs again; the vertices are kept.
  void setupDrawState();

  tDrawMode drawMode = kDrawModeLines;
  int capacity = 0;
  // Kept alive by the layer, so a dispatcher that dropped it never leaves it dangling.
  engine::RefPtr<engine::EventListenerCustom> foregroundListener;
};
