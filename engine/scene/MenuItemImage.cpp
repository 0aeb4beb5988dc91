/*
 * Turns picture names and sprite frames into sprites and leaves showing and switching them to the
 * base class.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {

Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
  auto* item = new MenuItemImage();
  return autoreleaseIfInitialised(
      item, item->initWithNormalImage(normalFile, selectedFile, disabledFile, std::move(callback)));
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback callback) {
  // Null for the normal sprite makes the base init fail; null for either of the others just leaves
  // that image out.
  return initWithNormalSprite(spriteOrNull(normalFile), spriteOrNull(selectedFile), spriteOrNull(disabledFile),
                              std::move(callback));
}

// A null frame is ignored in these three setters, so they can swap an image but not remove it;
// setSelectedImage() and setDisabledImage() accept null for that.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
  if (frame) setNormalImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
  if (frame) setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
  if (frame) setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace engine
