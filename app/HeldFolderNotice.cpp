/*
 * Puts a single notice in the middle of an otherwise empty scene; the closing is left to the
 * caller, which runs the window for framesShown() frames.
 */
#include "app/HeldFolderNotice.h"

#include <cmath>

#include "app/DemoScene.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "hud/KestroNotice.h"

// Rounded up, so time that ends inside a frame still gets that whole frame: 2.51 seconds would be
// 150.6, hence 151.
int HeldFolderNotice::framesShown() {
  return static_cast<int>(std::ceil((KestroNotice::kShownSeconds + KestroNotice::kFadeSeconds) * 60.0f));
}

bool HeldFolderNotice::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::getInstance();
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(DemoQuad::create(director.getWinSize(), {24, 28, 36}), -1);
  KestroNotice* notice = KestroNotice::create();
  scene->addChild(notice);
  director.runWithScene(scene);
  notice->show(kText);
  notice->setPosition(director.getWinSize().width * 0.5f, director.getWinSize().height * 0.5f);  // alone on screen
  return true;
}
