/*
 * Routes a single touch at a time to the menu's items. onEnter() makes sure a touch listener
 * exists, and its callbacks lead to the four onTouch methods. These share tracking_, which says
 * that a touch is claimed, and selectedItem_, which is the item now under it and may be null while
 * tracking goes on. Leaving the screen or removing the selected item ends the press without
 * activating anything.
 */
#include "engine/scene/Menu.h"

#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithItem(MenuItem* item) {
  // A null item gives an empty menu, not a failure.
  return createWithArray(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  return autoreleaseIfInitialised(menu, menu->initWithArray(items));
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  setPosition(0, 0);
  int z = 0;
  for (MenuItem* item : items)
    if (item) addChild(item, z++);
  enabled_ = true;
  return true;
}

void Menu::ensureListener() {
  // The listener outlives onExit() and is dropped in cleanup(), so entering again without a
  // cleanup does not register a second one.
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
  listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
  listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
  listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onEnter() {
  ensureListener();
  Layer::onEnter();
}

void Menu::onExit() {
  // A menu leaving the screen mid-press lets the item go.
  if (tracking_ && selectedItem_) selectedItem_->unselected();
  tracking_ = false;
  selectedItem_.reset();
  Layer::onExit();
}

void Menu::cleanup() {
  Layer::cleanup();
  // The dispatcher dropped the listener; a later onEnter registers a fresh one.
  listener_.reset();
}

void Menu::removeChild(Node* child, bool cleanup) {
  // The item must be let go before the base class removes it, or the menu would go on holding an
  // item it no longer contains.
  if (child && child == selectedItem_.get()) {
    selectedItem_->unselected();
    selectedItem_.reset();
    tracking_ = false;
  }
  Layer::removeChild(child, cleanup);
}

bool Menu::isShownOnScreen() const {
  for (const Node* node = this; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
  const Vec2 location = touch->getLocation();
  const auto& children = getChildren();
  // Walks the children from last to first so that the front one wins where items overlap; children
  // that are not menu items are passed over.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(location)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  // A second finger is turned away while tracking_ is set, so it cannot disturb the press in
  // progress.
  if (tracking_ || !enabled_ || !isRunning() || !isShownOnScreen()) return false;
  MenuItem* item = getItemForTouch(touch);
  if (!item) return false;
  selectedItem_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!tracking_) return;
  MenuItem* item = getItemForTouch(touch);
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  // Sliding off every item stores null but keeps tracking_ set, so sliding back onto an item
  // selects it again.
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  tracking_ = false;
  // unselected() and activate() can run code that releases this menu, and members are still read
  // after the first of them.
  RefPtr<Menu> keep(this);
  // The press state is cleared before any item code runs, so a callback that takes the menu off
  // the screen does not unselect the item a second time in onExit().
  RefPtr<MenuItem> item = std::move(selectedItem_);
  if (!item) return;
  item->unselected();
  // Removed, disabled or hidden during the press (another finger's button may have changed the
  // screen): nothing to activate.
  if (item->getParent() == this && item->isEnabled() && item->isVisible() && isRunning() && isShownOnScreen())
    item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
  if (!tracking_) return;
  tracking_ = false;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset();
}

}  // namespace engine
