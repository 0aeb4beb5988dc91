#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Touch;

// Holds menu items and presses them by touch: a touch going down on an enabled, visible item
// selects it and is claimed (and swallowed); moving off unselects, moving onto another item
// selects that one; lifting on the selected item unselects and activates it. The menu's own
// origin is at its position (the window's lower left by default).
class Menu : public Layer {
public:
  static Menu* create();
  static Menu* createWithItem(MenuItem* item);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);

  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  // A disabled menu claims no touches.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void removeChild(Node* child, bool cleanup = true) override;

protected:
  Menu() = default;
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  // The front-most enabled, visible item under the touch.
  MenuItem* getItemForTouch(const Touch* touch) const;

private:
  void ensureListener();
  bool isShownOnScreen() const;

  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> selectedItem_;
  bool tracking_ = false;
  bool enabled_ = true;
};

}  // namespace engine
