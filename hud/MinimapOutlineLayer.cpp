/*
 * Collects line segments as vertex pairs and draws them together. drawSegment makes room through
 * ensureCapacity and pushes two vertices; onDraw hands the whole buffer to the renderer.
 * setupDrawState runs at init and again at a return to the foreground, where the stored vertices
 * are marked for another upload.
 */
#include "hud/MinimapOutlineLayer.h"

#include <algorithm>
#include <optional>

#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"

namespace {

std::optional<engine::Primitive> primitiveForMode(tDrawMode mode) {
  switch (mode) {
    case kDrawModeTriangleStrip:
      return engine::Primitive::TriangleStrip;
    case kDrawModeTriangleFan:
      return engine::Primitive::TriangleFan;
    case kDrawModeTriangles:
      return engine::Primitive::Triangles;
    case kDrawModeLines:
      return engine::Primitive::Lines;
    default:
      return std::nullopt;
  }
}

}  // namespace

MinimapOutlineLayer* MinimapOutlineLayer::create() {
  auto* layer = new MinimapOutlineLayer();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

bool MinimapOutlineLayer::init() {
  if (!CustomDrawNode::init()) return false;
  setShaderProgram(engine::ShaderProgram::PositionColor);
  setupDrawState();
  // The check keeps a second init from registering twice. The callback captures this, so the
  // destructor has to take the listener out.
  if (!foregroundListener) {
    // The GL context is new after a return to the foreground: upload everything again.
    foregroundListener = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        "event_come_to_foreground", [this](engine::EventCustom*) { setupDrawState(); });
  }
  return true;
}

MinimapOutlineLayer::~MinimapOutlineLayer() {
  if (foregroundListener)
    engine::Director::getInstance().getEventDispatcher().removeEventListener(foregroundListener.get());
}

void MinimapOutlineLayer::setupDrawState() {
  drawMode = kDrawModeLines;
  setBlendFunc(engine::BlendFunc::disable());
  ensureCapacity(kInitialCapacity);
  getVertexBuffer().markDirty();
}

void MinimapOutlineLayer::ensureCapacity(int n) {
  // Capacity at least doubles when it runs out, which keeps reallocations few over many segments:
  // at 100 with 99 vertices used, two more raise it to 200.
  if (n <= 0 || capacity >= getCount() + n) return;
  capacity += std::max(n, capacity);
  getVertexBuffer().reserve(static_cast<std::size_t>(capacity));
}

// Each segment has its own two vertices, so neighbours need not touch and gaps between strokes
// stay open. The width is ignored.
void MinimapOutlineLayer::drawSegment(engine::Vec2 a, engine::Vec2 b, float, engine::Color4B colour) {
  ensureCapacity(2);
  engine::VertexBuffer& vertices = getVertexBuffer();
  vertices.push({a.x, a.y, colour});
  vertices.push({b.x, b.y, colour});
}

void MinimapOutlineLayer::clear() { getVertexBuffer().clear(); }

void MinimapOutlineLayer::addToDynamicVerts2DwithColor(engine::Vec2, engine::Color4B) {}
void MinimapOutlineLayer::addToDynamicVertswithColor(float, float, float, engine::Color4B) {}
void MinimapOutlineLayer::setReadyToDrawDynamicVerts(bool) {}
void MinimapOutlineLayer::clearDynamicDrawArray() {}

void MinimapOutlineLayer::onDraw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
  const std::optional<engine::Primitive> primitive = primitiveForMode(drawMode);
  const engine::VertexBuffer& vertices = getVertexBuffer();
  // An empty outline, or a mode primitiveForMode does not know, draws nothing.
  if (!primitive || vertices.size() == 0) return;
  renderer.drawVertices(vertices, vertices.size(), *primitive, getShaderProgram(), getBlendFunc(), transform);
}
