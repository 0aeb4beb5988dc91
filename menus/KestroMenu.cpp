#include "menus/KestroMenu.h"

KestroMenu* KestroMenu::create() {
  auto* menu = new KestroMenu();
  return engine::autoreleaseIfInitialised(menu, menu->init());
}
