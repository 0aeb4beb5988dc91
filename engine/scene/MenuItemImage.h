#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

class SpriteFrame;

// A menu item whose images are sprites from picture files or sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
  // An empty name means no such image. Null with a log line when the normal picture is unusable.
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile = {}, Callback callback = {});
  bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                           const std::string& disabledFile, Callback callback);

  void setNormalSpriteFrame(SpriteFrame* frame);
  void setSelectedSpriteFrame(SpriteFrame* frame);
  void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
  MenuItemImage() = default;
};

}  // namespace engine
