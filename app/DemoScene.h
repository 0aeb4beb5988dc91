#pragma once

#include "engine/platform/Application.h"
#include "engine/scene/Node.h"

namespace engine {
class Scene;
}

// A rectangle of one colour the size of its content: the demo's only picture.
class DemoQuad final : public engine::Node {
public:
  static DemoQuad* create(const engine::Size& size, const engine::Color3B& color);
  void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

private:
  DemoQuad() = default;
};

// Sky, road and a few trucks-to-be moving with actions; stands in until the game runs here.
engine::Scene* createDemoScene();

class DemoApplication final : public engine::Application {
public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
