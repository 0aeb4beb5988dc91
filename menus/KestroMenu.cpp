#include "menus/KestroMenu.h"

KestroMenu* KestroMenu::create() {
  auto* menu = new KestroMenu();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}

FinishLineStats* KestroMenu::getFinishLineStats() {
  if (!finishLineStats_) finishLineStats_ = FinishLineStats::create();
  return finishLineStats_.get();
}
