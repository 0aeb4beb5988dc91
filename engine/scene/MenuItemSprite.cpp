/*
 * Keeps up to three images as children of the item and makes exactly one visible. Every change of
 * image, selection or enabled state ends in updateImagesVisibility(), which chooses the image
 * afresh from the current flags.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback) {
  auto* item = new MenuItemSprite();
  return autoreleaseIfInitialised(
      item, item->initWithNormalSprite(normalImage, selectedImage, disabledImage, std::move(callback)));
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          Callback callback) {
  if (!normalImage) {
    logError("MenuItemSprite: no normal image");
    return false;
  }
  if (!initWithCallback(std::move(callback))) return false;
  setNormalImage(normalImage);
  setSelectedImage(selectedImage);
  setDisabledImage(disabledImage);
  return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
  if (slot.get() == image) return;
  // A node has one parent, so the same node cannot serve as two images: given as both normal and
  // selected, it is refused the second time.
  if (image && image->getParent()) {
    logError("MenuItemSprite: an image that already has a parent cannot be shown; use a sprite of its own");
    return;
  }
  // The old image is removed while the slot still holds a reference to it.
  if (slot && slot->getParent() == this) removeChild(slot.get(), true);
  slot = image;
  if (image) {
    // Puts the image's lower left corner on the item's origin, so the picture and the touch area
    // coincide.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image);
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  if (!image) {
    logError("MenuItemSprite: the normal image cannot be removed");
    return;
  }
  replaceImage(normal_, image);
  setContentSize(image->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
  // The flag must change first, because updateImagesVisibility() reads it.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_.get();
  // Disabled wins over selected: a disabled item without a disabled image shows the normal one
  // even while selected.
  if (!isEnabled()) {
    if (disabled_) shown = disabled_.get();
  } else if (isSelected() && selectedImage_) {
    shown = selectedImage_.get();
  }
  for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()})
    if (image) image->setVisible(image == shown);
}

}  // namespace engine
