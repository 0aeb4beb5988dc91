#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item showing one of three images: normal, selected while pressed, disabled while
// disabled. A missing selected or disabled image falls back to the normal one. The item's
// content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
  // Null with a log line when there is no normal image.
  static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage = nullptr,
                                Callback callback = {});
  bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_.get(); }
  Node* getSelectedImage() const { return selectedImage_.get(); }
  Node* getDisabledImage() const { return disabled_.get(); }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

protected:
  MenuItemSprite() = default;

private:
  void replaceImage(RefPtr<Node>& slot, Node* image);
  void updateImagesVisibility();

  RefPtr<Node> normal_, selectedImage_, disabled_;
};

}  // namespace engine
