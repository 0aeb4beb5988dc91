/*
 * Makes menu buttons out of pictures and animates them as they are pressed, released, focused and
 * disabled. The engine's menu calls selected and unselected, which run grow, wiggle and shrink
 * actions built beforehand around baseScale, the resting size that setScale records. The static
 * helpers build a button inside a menu of its own, file it in the caller's registry under its
 * name, and later find it there by that name to place, scale, title or remove it. A button
 * therefore has to be registered before the named helpers have an effect on it.
 */
#include "menus/SoundMenuItem.h"

#include <algorithm>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ScreenFit.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::Dictionary;
using engine::Node;

namespace {

constexpr float kPressTime = 0.15f;
constexpr int kFocusPulseTag = 0x5f0c;
constexpr int kFocusFrameZ = 100;  // above the pictures and the title

// Puts the suffix before the last dot: "home.png" becomes "home-hd.png", while a name without a
// dot just gets it at the end.
std::string hdTwin(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name + "-hd" : name.substr(0, dot) + "-hd" + name.substr(dot);
}

engine::Action* makeWiggle() {
  using namespace engine;
  auto* pair = Sequence::create(EaseOut::create(SkewTo::create(0.5f, 0, -15), 3.0f),
                                EaseOut::create(SkewTo::create(0.5f, 0, 15), 3.0f));
  return Sequence::create(EaseOut::create(Repeat::create(pair, 3), 3.0f), SkewTo::create(0.2f, 0, 0));
}

}  // namespace

SoundMenuItem* SoundMenuItem::create(Node* normal, Node* selected, Node* disabled, ButtonCallback callback) {
  auto* item = new SoundMenuItem();
  return engine::autoreleaseIfInitialised(item, item->initWithImages(normal, selected, disabled, std::move(callback)));
}

SoundMenuItem::~SoundMenuItem() = default;

bool SoundMenuItem::initWithImages(Node* normal, Node* selected, Node* disabled, ButtonCallback callback) {
  // The engine item's callback gets the sender; the screens want the button itself.
  auto forward = [this, callback = std::move(callback)](engine::Ref*) {
    if (callback) callback(this);
  };
  if (!initWithNormalSprite(normal, selected, disabled, forward)) return false;
  // These actions are made once and held by the button, so each press can run the same objects
  // again and setIsEnabled can stop them by pointer.
  wiggleAction = makeWiggle();
  skewResetAction = engine::SkewTo::create(0.2f, 0, 0);
  rebuildScaleActions();
  return true;
}

engine::Sprite* SoundMenuItem::spriteForPicture(const std::string& name) {
  if (name.empty()) return nullptr;
  // The cache is asked for the plain name; the "-hd" twin is tried only for loose files.
  if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(name))
    return engine::Sprite::createWithSpriteFrame(frame);
  auto& files = engine::FileUtils::getInstance();
  const bool hd = engine::Director::getInstance().getContentScaleFactor() > 1.1f;
  if (hd && files.isFileExist(hdTwin(name))) return engine::Sprite::create(hdTwin(name));
  if (files.isFileExist(name)) return engine::Sprite::create(name);
  engine::logWarning("SoundMenuItem: no sprite frame or picture named \"%s\"; the button shows nothing there",
                     name.c_str());
  return nullptr;
}

// ScaleTo aims at an absolute scale, so the pair must be rebuilt whenever baseScale changes. A
// base of 0.8 grows to 0.84 and shrinks back to 0.8.
void SoundMenuItem::rebuildScaleActions() {
  growAction = engine::ScaleTo::create(kPressTime, baseScale + 0.05f * baseScale);
  shrinkAction = engine::ScaleTo::create(kPressTime, baseScale);
}

void SoundMenuItem::selected() {
  if (!touchEnabled) return;
  MenuItemImage::selected();
  if (clickSound) clickSound();
  // A shrink or skew reset still running from the last release would pull against the new actions.
  stopAllActions();
  runAction(growAction.get());
  runAction(wiggleAction.get());
}

void SoundMenuItem::unselected() {
  if (!touchEnabled) {
    // The engine still needs to know the press is over, or the selected picture would stick.
    if (isSelected()) MenuItemImage::unselected();
    return;
  }
  MenuItemImage::unselected();
  stopAllActions();
  // The press may have been cut off at any skew and size, so both are led back to rest.
  runAction(skewResetAction.get());
  runAction(shrinkAction.get());
}

// Focus borrows the engine's selected picture without going through this class's selected(), so
// there is no click and no wiggle. A repeated call with the same state returns early and does not
// restart the throb.
void SoundMenuItem::setFocused(bool focus) {
  if (focus == focused) return;
  focused = focus;
  stopActionByTag(kFocusPulseTag);
  if (!focus) {
    if (isSelected()) MenuItemImage::unselected();
    if (focusFrame) focusFrame->setVisible(false);
    // The pulse can be stopped anywhere between 1 and 1.06 times the base scale, so the resting
    // size is put back.
    Node::setScale(baseScale);
    return;
  }
  if (!isSelected()) MenuItemImage::selected();
  // The gold frame the location pictures wear, round the button.
  if (!focusFrame) {
    // Made at the first focus and then only hidden and shown. If the picture is missing, the
    // button still throbs, just without a frame.
    focusFrame = spriteForPicture("selectWorldRing.png");
    if (focusFrame) addChild(focusFrame.get(), kFocusFrameZ);
  }
  if (focusFrame) {
    const engine::Size size = getContentSize(), frame = focusFrame->getContentSize();
    // The frame stands out by 12% of the longer side all round: a 100 by 50 button gets a margin
    // of 12 and a frame of 124 by 74. The frame is a child of the button, so these are unscaled
    // button units and it throbs along.
    const float margin = 0.12f * std::max(size.width, size.height);
    focusFrame->setAnchorPoint({0.5f, 0.5f});
    focusFrame->setPosition(size.width * 0.5f, size.height * 0.5f);
    focusFrame->setScaleX((size.width + 2 * margin) / std::max(1.0f, frame.width));
    focusFrame->setScaleY((size.height + 2 * margin) / std::max(1.0f, frame.height));
    focusFrame->setVisible(true);
  }
  // Tagged so that setFocused can stop this pulse alone.
  auto* pulse = engine::RepeatForever::create(engine::Sequence::create(
      engine::ScaleTo::create(0.45f, baseScale * 1.06f), engine::ScaleTo::create(0.45f, baseScale)));
  pulse->setTag(kFocusPulseTag);
  runAction(pulse);
}

void SoundMenuItem::setScale(float scale) {
  Node::setScale(scale);
  baseScale = scale;
  rebuildScaleActions();
}

// Sets both this class's touch flag, which gates the press effects, and the engine's enabled
// state. Disabling hides title and icon unless the text is to be kept, and straightens a button
// caught in mid-wiggle.
void SoundMenuItem::setIsEnabled(bool enabled) {
  touchEnabled = enabled;
  setEnabled(enabled);
  if (!keepTextWhenDisabled) showTitle(enabled);
  if (!enabled) {
    stopAction(wiggleAction.get());
    stopAction(skewResetAction.get());
    setSkewX(0);
    setSkewY(0);
  }
}

void SoundMenuItem::showTitle(bool show) {
  if (titleLabel) titleLabel->setVisible(show);
  if (icon) icon->setVisible(show);
}

void SoundMenuItem::setButtonTitle(const std::string& text) { setButtonTitle(text, "", {0, 0}); }

// Replaces the label with a new one built from the current font size, colour and text offset, so
// those must be set first. An empty text goes no further than clearing the label: icon and offset
// are then ignored.
void SoundMenuItem::setButtonTitle(const std::string& text, const std::string& iconFrameName, engine::Vec2 offset) {
  if (text.empty()) {
    if (titleLabel) titleLabel->setString(text);
    title = text;
    return;
  }
  title = text;
  if (titleLabel) titleLabel->removeFromParent();
  titleLabel = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  const engine::Size size = getContentSize();
  // The stored text offset and the call's own are added to the middle. A 200 by 80 button with the
  // default offset of (0, 5) and none from the call puts the title at (100, 45).
  const engine::Vec2 centre{size.width * 0.5f + textOffset.x + offset.x, size.height * 0.5f + textOffset.y + offset.y};
  if (titleLabel) {
    // The default size of 20 gives a scale of 0.625.
    titleLabel->setScale(fontSize / 32.0f);
    titleLabel->setColor(fontColor);
    // A two-line title is centred line by line, as the button is.
    titleLabel->setAlignment(engine::Label::Alignment::Center);
    titleLabel->setAnchorPoint({0.5f, 0.5f});
    titleLabel->setPosition(centre);
    titleLabel->setVisible(isEnabled() || keepTextWhenDisabled);
    addChild(titleLabel.get(), 10);
  }
  // Without an icon name, an icon from an earlier call stays as it is.
  if (!iconFrameName.empty()) {
    if (icon) icon->removeFromParent();
    icon = spriteForPicture(iconFrameName);
    if (icon) {
      icon->setPosition(centre);
      addChild(icon.get(), 11);
    }
  }
}

// Registry helpers ------------------------------------------------------------------------------

SoundMenuItem* SoundMenuItem::addButton(const std::string& name, const std::string& normalFrame,
                                        const std::string& selectedFrame, const std::string& disabledFrame,
                                        Node* parent, ButtonCallback callback, Dictionary* registry, ClickSound click) {
  Node* normal = spriteForPicture(normalFrame);
  // A missing picture leaves an empty, untouchable button so the screen keeps its shape.
  if (!normal) normal = engine::Sprite::create();
  return addButton(name, normal, spriteForPicture(selectedFrame), spriteForPicture(disabledFrame), parent, 10000,
                   std::move(callback), registry, std::move(click));
}

SoundMenuItem* SoundMenuItem::addButton(const std::string& name, Node* normalSprite, Node* selectedSprite,
                                        Node* disabledSprite, Node* parent, int zOrder, ButtonCallback callback,
                                        Dictionary* registry, ClickSound click) {
  SoundMenuItem* button = create(normalSprite, selectedSprite, disabledSprite, std::move(callback));
  if (!button) {
    engine::logError("SoundMenuItem: button \"%s\" could not be made", name.c_str());
    return nullptr;
  }
  button->setClickSound(std::move(click));
  button->setAnchorPoint({0.5f, 0.5f});
  button->setButtonName(name);
  // Each button gets its own menu. Lying at (0, 0), the menu leaves the button's position to be
  // read in the parent's coordinates.
  engine::Menu* menu = engine::Menu::createWithItem(button);
  menu->setAnchorPoint({0.5f, 0.5f});
  menu->setPosition(0, 0);
  if (parent) parent->addChild(menu, zOrder);
  button->setIsEnabled(true);
  // The name is the key that the other helpers look up; without a registry they cannot reach this
  // button.
  if (registry) registry->setObject(button, name);
  return button;
}

SoundMenuItem* SoundMenuItem::addBackButton(const std::string& name, Node* parent, ButtonCallback callback,
                                            Dictionary* registry, ClickSound click) {
  SoundMenuItem* button = addButton(name, "home.png", "homeSelected.png", "homeSelected.png", parent,
                                    std::move(callback), registry, std::move(click));
  if (!button) return nullptr;
  button->setVisible(true);
  button->stopAllActions();
  // Scaled first, because the position below depends on the scaled size. In a window 768 high the
  // button is 76.8 high and its centre lies 49.92 below the top edge, which leaves a gap of 11.52.
  // Both helpers find the button through the registry, so it is needed here.
  scaleButtonToPercentageOfScreenHeight(name, 0.1f, registry);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const engine::Size size = getScaledButtonSize(name, registry);
  button->setPosition(size.width * 0.65f, win.height - size.height * 0.65f);
  return button;
}

// A null registry gives null, as in the two lookups below, so the helpers built on them need only
// check the result.
SoundMenuItem* SoundMenuItem::getSoundMenuItemByName(const std::string& name, const Dictionary* registry) {
  return registry ? registry->objectForKeyAs<SoundMenuItem>(name) : nullptr;
}

Node* SoundMenuItem::getNode(const std::string& name, const Dictionary* registry) {
  return registry ? registry->objectForKeyAs<Node>(name) : nullptr;
}

engine::Sprite* SoundMenuItem::getSprite(const std::string& name, const Dictionary* registry) {
  return registry ? registry->objectForKeyAs<engine::Sprite>(name) : nullptr;
}

// Measures the normal picture times the button's own scale; scales of its parents are not counted.
// An unknown name or a button without a normal picture gives a zero size.
engine::Size SoundMenuItem::getScaledButtonSize(const std::string& name, const Dictionary* registry) {
  SoundMenuItem* button = getSoundMenuItemByName(name, registry);
  if (!button || !button->getNormalImage()) return {0, 0};
  const engine::Size size = button->getNormalImage()->getContentSize();
  return {size.width * button->getScaleX(), size.height * button->getScaleY()};
}

void SoundMenuItem::scaleButtonToPercentageOfScreenHeight(const std::string& name, float fraction,
                                                          const Dictionary* registry) {
  SoundMenuItem* button = getSoundMenuItemByName(name, registry);
  if (!button) return;
  const float height = getScaledButtonSize(name, registry).height;
  // A button without a picture has no height to scale from.
  if (!(height > 0)) return;
  // Corrects the present scale by wanted over actual height. A picture 200 high at scale 0.5
  // stands 100 high; for 0.1 of a 768 window the new scale is 0.768 * 0.5 = 0.384, which gives
  // 76.8. The one scale is used for both axes, so the width follows.
  button->setScale(fraction * engine::Director::getInstance().getWinSize().height / height * button->getScaleY());
}

void SoundMenuItem::setButtonPosition(const std::string& name, engine::Vec2 position, const Dictionary* registry) {
  if (Node* node = getNode(name, registry)) node->setPosition(position);
}

void SoundMenuItem::setButtonAnchorPoint(const std::string& name, engine::Vec2 anchor, const Dictionary* registry) {
  if (Node* node = getNode(name, registry)) node->setAnchorPoint(anchor);
}

void SoundMenuItem::setButtonScale(const std::string& name, float scale, const Dictionary* registry) {
  // setScale is virtual, so a SoundMenuItem also takes this as its new resting scale.
  if (Node* node = getNode(name, registry)) node->setScale(scale);
}

void SoundMenuItem::setButtonVisible(const std::string& name, bool visible, const Dictionary* registry) {
  if (Node* node = getNode(name, registry)) node->setVisible(visible);
}

void SoundMenuItem::setButtonEnabled(const std::string& name, bool enabled, const Dictionary* registry) {
  if (SoundMenuItem* button = getSoundMenuItemByName(name, registry)) button->setIsEnabled(enabled);
}

// Unlike setButtonEnabled, leaves the title, icon and skew as they are.
void SoundMenuItem::setButtonTouchEnabled(const std::string& name, bool enabled, const Dictionary* registry) {
  if (SoundMenuItem* button = getSoundMenuItemByName(name, registry)) {
    button->setTouchEnabled(enabled);
    button->setEnabled(enabled);
  }
}

void SoundMenuItem::setButtonRunAction(const std::string& name, engine::Action* action, const Dictionary* registry) {
  Node* node = getNode(name, registry);
  if (!node) return;
  if (!action) {
    node->stopAllActions();
    return;
  }
  // Stopped first so that the same action object is not run twice at once.
  node->stopAction(action);
  node->runAction(action);
}

// Rocks the node between -5 and 5 degrees of vertical skew, three seconds a round, until its
// actions are stopped, for example by setButtonRunAction without an action.
void SoundMenuItem::applyThrobbingActionToButtonNamed(const std::string& name, const Dictionary* registry) {
  Node* node = getNode(name, registry);
  if (!node) return;
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::SkewTo::create(1.5f, 0, -5), engine::SkewTo::create(1.5f, 0, 5))));
}

void SoundMenuItem::setButtonOptions(const std::string& name, const std::string& text, float size,
                                     engine::Color3B colour, engine::Vec2 offset, const Dictionary* registry) {
  SoundMenuItem* button = getSoundMenuItemByName(name, registry);
  if (!button) return;
  button->setKeepTextWhenDisabled(true);
  button->setFontSize(size);
  button->setFontColor(colour);
  button->setTextOffsetX(offset.x);
  button->setTextOffsetY(offset.y);
  // Comes last because the label is built from the settings above. The offset has replaced the
  // button's stored one, including its default 5 upwards.
  button->setButtonTitle(text);
}

void SoundMenuItem::removeButtonAndDestroy(const std::string& name, Node* parent, Dictionary* registry) {
  SoundMenuItem* button = getSoundMenuItemByName(name, registry);
  if (!button) return;
  // Keeps the button alive until the end of the method, while its menu and the registry let go of
  // it.
  engine::RefPtr<SoundMenuItem> keep(button);
  button->stopAllActions();
  // The button's parent is the menu addButton made for it, so the menu is what has to go, and the
  // button leaves with it.
  if (Node* menu = button->getParent()) {
    if (parent && menu->getParent() == parent)
      parent->removeChild(menu, true);
    else
      menu->removeFromParent();
  }
  registry->removeObjectForKey(name);
}

// For nodes that hang directly on their parent: it takes away the node itself, not a menu around
// it as removeButtonAndDestroy does.
void SoundMenuItem::removeContainerNode(const std::string& name, Node* parent, Dictionary* registry) {
  Node* node = getNode(name, registry);
  if (!node) return;
  // The registry entry goes before the node leaves its parent, so this reference keeps the node
  // valid for the lines after it.
  engine::RefPtr<Node> keep(node);
  node->stopAllActions();
  registry->removeObjectForKey(name);
  if (parent && node->getParent() == parent)
    parent->removeChild(node, true);
  else
    node->removeFromParent();
}
