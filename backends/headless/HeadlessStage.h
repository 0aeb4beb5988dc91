#pragma once

#include "backends/headless/HeadlessDriver.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Size.h"
#include "engine/platform/Director.h"
#include "engine/render/NullRenderer.h"

// The director on a null renderer and silent audio, stepped by hand: what the runs without a window
// stand on. When it goes it takes its audio off the director and resets the director.
class HeadlessStage {
public:
  HeadlessStage(engine::Size window, float scale) {
    engine::Director& director = engine::Director::getInstance();
    director.setWinSize(window);
    director.setContentScaleFactor(scale);
    director.setAudioEngine(&audio);
  }
  ~HeadlessStage() { leave(); }
  HeadlessStage(const HeadlessStage&) = delete;
  HeadlessStage& operator=(const HeadlessStage&) = delete;

  // Before the stage goes, for a caller whose other objects must outlive a running director.
  void leave() {
    if (left_) return;
    left_ = true;
    engine::Director& director = engine::Director::getInstance();
    director.setAudioEngine(nullptr);
    director.reset();
  }

  engine::NullRenderer renderer;
  engine::NullAudioEngine audio{/*recordsCalls=*/false};
  engine::HeadlessDriver driver{&renderer};

private:
  bool left_ = false;
};
