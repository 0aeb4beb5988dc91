#include "game/KestroUserInput.h"

KestroUserInput* KestroUserInput::create() {
  auto* input = new KestroUserInput();
  return engine::autoreleaseIfInitialised(input, input->init());
}

void KestroUserInput::setup() {
  hudFeedback_ = HUDFeedback::create();
  menu_ = KestroMenu::create();
  addChild(hudFeedback_);
  addChild(menu_);
}
