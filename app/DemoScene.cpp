/*
 * Builds a small moving scene from flat coloured rectangles and runs it at 60 frames a second.
 * Sizes and places are shares of the window, so the picture fits whatever size the director was
 * given before the scene is made. Going to the background stops the animation and coming back
 * starts it again.
 */
#include "app/DemoScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

DemoQuad* DemoQuad::create(const Size& size, const Color3B& color) {
  auto* quad = new DemoQuad();
  const bool ok = quad->init();
  quad->setContentSize(size);
  quad->setColor(color);
  return autoreleaseIfInitialised(quad, ok);
}

void DemoQuad::draw(Renderer& renderer, const AffineTransform& transform) {
  const Size& size = getContentSize();
  const Color3B& c = getDisplayedColor();
  // The opacity goes into the vertex alpha without being multiplied into the colour, which is why
  // the quad is added with the non-premultiplied blend.
  const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  Quad quad;
  quad.bl = {transform.apply(Vec2{0, 0}), color};
  quad.br = {transform.apply(Vec2{size.width, 0}), color};
  quad.tl = {transform.apply(Vec2{0, size.height}), color};
  quad.tr = {transform.apply(Vec2{size.width, size.height}), color};
  renderer.addQuads(getGlobalZOrder(), nullptr, BlendFunc::alphaNonPremultiplied(), &quad, 1,
                    ShaderProgram::PositionColor);
}

Scene* createDemoScene() {
  const Size win = Director::getInstance().getWinSize();
  Scene* scene = Scene::create();
  // The negative orders keep the sky behind the road and both behind the trucks, which are added
  // at the default order.
  scene->addChild(DemoQuad::create(win, {90, 160, 220}), -2);
  scene->addChild(DemoQuad::create({win.width, win.height * 0.2f}, {70, 60, 50}), -1);

  const Color3B colors[3] = {{220, 60, 40}, {250, 200, 40}, {60, 180, 90}};
  for (int i = 0; i < 3; ++i) {
    DemoQuad* truck = DemoQuad::create({win.width * 0.12f, win.height * 0.08f}, colors[i]);
    // Anchored at the middle of the bottom edge, so a truck placed at 0.2 of the height stands on
    // the road's upper edge.
    truck->setAnchorPoint({0.5f, 0.0f});
    truck->setPosition(win.width * (0.2f + 0.1f * static_cast<float>(i)), win.height * 0.2f);
    const float run = win.width * 0.5f;
    // The way back undoes the way out, so the endless repeat does not drift. The legs take 2, 3
    // and 4 seconds, which lets the trucks fall out of step.
    truck->runAction(
        RepeatForever::create(Sequence::create(EaseOut::create(MoveBy::create(2.0f + i, {run, 0}), 2.0f),
                                               EaseOut::create(MoveBy::create(2.0f + i, {-run, 0}), 2.0f))));
    scene->addChild(truck);
  }
  DemoQuad* wheel = DemoQuad::create({win.height * 0.1f, win.height * 0.1f}, {30, 30, 30});
  wheel->setAnchorPoint({0.5f, 0.5f});
  wheel->setPosition(win.width * 0.8f, win.height * 0.6f);
  wheel->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
  scene->addChild(wheel);
  return scene;
}

bool DemoApplication::applicationDidFinishLaunching() {
  Director& director = Director::getInstance();
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);
  director.runWithScene(createDemoScene());
  return true;
}

void DemoApplication::applicationDidEnterBackground() { Director::getInstance().stopAnimation(); }
void DemoApplication::applicationWillEnterForeground() { Director::getInstance().startAnimation(); }
