#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Action;
}

// Every menu button: clicks when pressed, grows and wiggles while held, can carry a title.
// Screens keep their buttons in a registry (name -> node) and drive them through the static
// helpers, which do nothing for a name that is not registered. The click is whatever the screen
// that builds the button hands it; a button without one is silent.
class SoundMenuItem final : public engine::MenuItemImage {
public:
  using ButtonCallback = std::function<void(SoundMenuItem* button)>;
  using ClickSound = std::function<void()>;

  static SoundMenuItem* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                               ButtonCallback callback);
  ~SoundMenuItem() override;

  // A picture by name: the sprite frame when one is cached, else the file (its "-hd" twin on
  // high-resolution displays when that exists). Null with a log line when neither exists.
  static engine::Sprite* spriteForPicture(const std::string& name);

  // The engine's menu: a touch went down on the button / left it or ended.
  void selected() override;
  void unselected() override;
  void setScale(float scale) override;
  void setIsEnabled(bool enabled);
  void setTouchEnabled(bool enabled) { touchEnabled = enabled; }
  void setClickSound(ClickSound sound) { clickSound = std::move(sound); }
  // The keys' focus: the pressed picture in a gold frame, gently throbbing, until it moves on.
  void setFocused(bool focused);
  bool getIsFocused() const { return focused; }
  bool getTouchEnabled() const { return touchEnabled; }
  float getBaseScale() const { return baseScale; }

  // An empty title only replaces the text of the title label there is.
  void setButtonTitle(const std::string& title, const std::string& iconFrameName, engine::Vec2 offset);
  void setButtonTitle(const std::string& title);
  engine::Label* getTitleLabel() const { return titleLabel.get(); }
  const std::string& getButtonTitle() const { return title; }

  const std::string& getButtonName() const { return buttonName; }
  void setButtonName(const std::string& name) { buttonName = name; }
  void setKeepTextWhenDisabled(bool keep) { keepTextWhenDisabled = keep; }
  void setFontSize(float size) { fontSize = size; }
  void setFontColor(engine::Color3B colour) { fontColor = colour; }
  void setTextOffsetX(float x) { textOffset.x = x; }
  void setTextOffsetY(float y) { textOffset.y = y; }

  // Registry helpers.
  static SoundMenuItem* addButton(const std::string& name, const std::string& normalFrame,
                                  const std::string& selectedFrame, const std::string& disabledFrame,
                                  engine::Node* parent, ButtonCallback callback, engine::Dictionary* registry,
                                  ClickSound click = {});
  static SoundMenuItem* addButton(const std::string& name, engine::Node* normalSprite, engine::Node* selectedSprite,
                                  engine::Node* disabledSprite, engine::Node* parent, int zOrder,
                                  ButtonCallback callback, engine::Dictionary* registry, ClickSound click = {});
  static SoundMenuItem* addButton(const std::string& name, engine::Node* normalSprite, engine::Node* selectedSprite,
                                  engine::Node* disabledSprite, engine::Node* parent, ButtonCallback callback,
                                  engine::Dictionary* registry, ClickSound click = {}) {
    return addButton(name, normalSprite, selectedSprite, disabledSprite, parent, 0, std::move(callback), registry,
                     std::move(click));
  }
  static SoundMenuItem* addBackButton(const std::string& name, engine::Node* parent, ButtonCallback callback,
                                      engine::Dictionary* registry, ClickSound click = {});
  static SoundMenuItem* getSoundMenuItemByName(const std::string& name, const engine::Dictionary* registry);
  static engine::Node* getNode(const std::string& name, const engine::Dictionary* registry);
  static engine::Sprite* getSprite(const std::string& name, const engine::Dictionary* registry);
  static engine::Size getScaledButtonSize(const std::string& name, const engine::Dictionary* registry);
  static void scaleButtonToPercentageOfScreenHeight(const std::string& name, float fraction,
                                                    const engine::Dictionary* registry);
  static void setButtonPosition(const std::string& name, engine::Vec2 position, const engine::Dictionary* registry);
  static void setButtonAnchorPoint(const std::string& name, engine::Vec2 anchor, const engine::Dictionary* registry);
  static void setButtonScale(const std::string& name, float scale, const engine::Dictionary* registry);
  static void setButtonVisible(const std::string& name, bool visible, const engine::Dictionary* registry);
  static void setButtonEnabled(const std::string& name, bool enabled, const engine::Dictionary* registry);
  static void setButtonTouchEnabled(const std::string& name, bool enabled, const engine::Dictionary* registry);
  // With an action: restarts it on the node; without: stops all the node's actions.
  static void setButtonRunAction(const std::string& name, engine::Action* action, const engine::Dictionary* registry);
  static void applyThrobbingActionToButtonNamed(const std::string& name, const engine::Dictionary* registry);
  static void setButtonOptions(const std::string& name, const std::string& title, float fontSize,
                               engine::Color3B colour, engine::Vec2 offset, const engine::Dictionary* registry);
  static void removeButtonAndDestroy(const std::string& name, engine::Node* parent, engine::Dictionary* registry);
  static void removeContainerNode(const std::string& name, engine::Node* parent, engine::Dictionary* registry);

private:
  SoundMenuItem() = default;
  bool initWithImages(engine::Node* normal, engine::Node* selected, engine::Node* disabled, ButtonCallback callback);
  void rebuildScaleActions();
  void showTitle(bool show);

  std::string buttonName;
  std::string title;
  bool touchEnabled = true;
  bool keepTextWhenDisabled = false;
  float fontSize = 20.0f;
  std::string fontName = "chalkboard";
  engine::Color3B fontColor{255, 255, 255};
  engine::Vec2 textOffset{0, 5};
  engine::RefPtr<engine::Label> titleLabel;
  engine::RefPtr<engine::Sprite> icon;
  float baseScale = 1.0f;
  engine::RefPtr<engine::Action> growAction, wiggleAction, shrinkAction, skewResetAction;
  ClickSound clickSound;
  bool focused = false;
  engine::RefPtr<engine::Sprite> focusFrame;
};
