/*
 * Turns button presses into edits of a local copy of the key bindings and hands that copy to the
 * context after each accepted change. A press arrives in pressed(), which picks the action by the
 * button's name; a key's button leads to waitForKey(), and the context answers through keyTaken().
 * The waiting fields are shared by all of these, and showKeys() draws from them and from the
 * bindings, so both must be up to date before it runs. Leaving, resetting and a reserved key all
 * end a wait through stopWaiting().
 */
#include "menus/OptionsKeysPage.h"

#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/KeyNames.h"
#include "interfaces/MenuContext.h"
#include "menus/MenuScreens.h"
#include "menus/SoundMenuItem.h"

using engine::KeyAction;
using engine::KeyBindings;

namespace {

constexpr engine::Color3B kKeyColour{10, 51, 92};
constexpr engine::Color3B kWhite{255, 255, 255};
// Marks the timed clearing of the notice, so that say() can find and stop the one still pending.
constexpr int kNoticeTag = 0x4b45;
constexpr float kNoticeSeconds = 2.5f;
// Panel points: the rows from the top, the two key columns, a key's button.
constexpr float kFirstRowY = 262, kRowStep = 44, kLabelX = 40;
constexpr float kKeyX[KeyBindings::kSlots] = {270, 395};
constexpr engine::Size kKeySize{116, 38};

const char* actionName(KeyAction action) {
  switch (action) {
    case KeyAction::Gas:
      return "Gas";
    case KeyAction::Brake:
      return "Brake";
    case KeyAction::LeanLeft:
      return "Lean left";
    case KeyAction::LeanRight:
      return "Lean right";
    case KeyAction::Pause:
      return "Pause";
  }
  return "";
}

const char* actionKey(KeyAction action) {
  switch (action) {
    case KeyAction::Gas:
      return "keyGas";
    case KeyAction::Brake:
      return "keyBrake";
    case KeyAction::LeanLeft:
      return "keyLeanLeft";
    case KeyAction::LeanRight:
      return "keyLeanRight";
    case KeyAction::Pause:
      return "keyPause";
  }
  return "";
}

// A tile picture stretched to `size` inside a node of that size, so the button itself keeps the
// one scale its press animation works with.
engine::Node* stretchedTile(const char* picture, engine::Size size) {
  // If the picture is missing, the holder is still returned at full size, so the button keeps its
  // area and can carry text.
  engine::Node* holder = engine::Node::create();
  holder->setContentSize(size);
  if (engine::Sprite* tile = SoundMenuItem::spriteForPicture(picture)) {
    const engine::Size tileSize = tile->getContentSize();
    tile->setAnchorPoint({0, 0});
    // A tile 58 points wide gets an x scale of 2 for a 116-point button. The floor of 1 keeps a
    // tile without a size from dividing by zero.
    tile->setScaleX(size.width / std::max(1.0f, tileSize.width));
    tile->setScaleY(size.height / std::max(1.0f, tileSize.height));
    holder->addChild(tile);
  }
  return holder;
}

}  // namespace

OptionsKeysPage* OptionsKeysPage::create(MenuContext& context, engine::Size size, std::function<void()> onClose) {
  auto* page = new OptionsKeysPage(context, size, std::move(onClose));
  return engine::autoreleaseIfInitialised(page, page->init());
}

OptionsKeysPage::~OptionsKeysPage() = default;

// Slots count from 0 but names count from 1: Gas in slot 0 is "keyGas1".
std::string OptionsKeysPage::buttonName(KeyAction action, int slot) {
  return std::string(actionKey(action)) + std::to_string(slot + 1);
}

bool OptionsKeysPage::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  // A copy to edit; the context learns of changes only through setKeyBindings().
  bindings = context.getKeyBindings();
  setContentSize(size);

  if (engine::Label* title = menuscreens::buttonLabel("Keys", {255, 204, 51}, 0.5f, {kLabelX, kFirstRowY + 40})) {
    title->setAnchorPoint({0, 0.5f});
    addChild(title, 5);
  }
  // Rows go downwards from 262 in steps of 44, so the second sits at 218 and the third at 174.
  float y = kFirstRowY;
  for (KeyAction action : KeyBindings::kAllActions) {
    if (engine::Label* label = menuscreens::buttonLabel(actionName(action), kWhite, 0.45f, {kLabelX, y})) {
      label->setAnchorPoint({0, 0.5f});
      addChild(label, 5);
    }
    for (int slot = 0; slot < KeyBindings::kSlots; ++slot)
      addWideButton(buttonName(action, slot), {kKeyX[slot], y}, kKeySize);
    y -= kRowStep;
  }
  addWideButton("reset", {110, 36}, {140, 40});
  setButtonText("reset", "Reset", kKeyColour);
  SoundMenuItem::addButton(
      "exit", "buttonX.png", "buttonX.png", "", this, [this](SoundMenuItem* button) { pressed(button); }, buttons.get(),
      [this] { context.playButtonClick(); });
  SoundMenuItem::setButtonPosition("exit", {size.width - 30, size.height - 30}, buttons.get());
  notice = menuscreens::buttonLabel("", kWhite, 0.32f, {335, 36});
  if (notice) addChild(notice.get(), 5);
  // Comes after the buttons are made, because the texts are attached to buttons looked up by name.
  showKeys();
  return true;
}

SoundMenuItem* OptionsKeysPage::addWideButton(const std::string& name, engine::Vec2 at, engine::Size buttonSize) {
  SoundMenuItem* button = SoundMenuItem::addButton(
      name, stretchedTile("buttonSquare.png", buttonSize), stretchedTile("buttonSquareSelected.png", buttonSize),
      nullptr, this, [this](SoundMenuItem* b) { pressed(b); }, buttons.get(), [this] { context.playButtonClick(); });
  if (button) button->setPosition(at);
  return button;
}

void OptionsKeysPage::setButtonText(const std::string& name, const std::string& text, engine::Color3B colour) {
  SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(name, buttons.get());
  if (!button) return;
  constexpr int kTextTag = 0x4b54;
  // The button outlives its text, so the earlier label is taken off by its tag before a new one is
  // added; otherwise the two would overlap.
  if (engine::Node* old = button->getChildByTag(kTextTag)) old->removeFromParent();
  const engine::Size box = button->getContentSize();
  engine::Label* label = menuscreens::buttonLabel(text, colour, 0.45f, {box.width * 0.5f, box.height * 0.5f});
  if (!label) return;
  // Long names ("RIGHT SHIFT") shrink to the button.
  const float width = label->getContentSize().width * label->getScaleX();
  // On a 116-point button the limit is about 102 points. A label 204 points wide at scale 0.45 is
  // therefore halved to about 0.225.
  if (width > box.width * 0.88f) label->setScale(label->getScaleX() * box.width * 0.88f / width);
  label->setTag(kTextTag);
  button->addChild(label, 10);
}

std::string OptionsKeysPage::getKeyText(KeyAction action, int slot) const {
  if (waiting && waitingAction == action && waitingSlot == slot) return "?";
  const std::string& code = bindings.getKey(action, slot);
  return code.empty() ? "-" : engine::KeyNames::label(code);
}

void OptionsKeysPage::showKeys() {
  for (KeyAction action : KeyBindings::kAllActions)
    for (int slot = 0; slot < KeyBindings::kSlots; ++slot)
      setButtonText(buttonName(action, slot), getKeyText(action, slot), kKeyColour);
}

void OptionsKeysPage::say(const std::string& text) {
  if (!notice) return;
  notice->setString(text);
  // An older timer would wipe the new text too early. It is stopped even when the new text is
  // empty.
  notice->stopActionByTag(kNoticeTag);
  if (text.empty()) return;
  // Short: it goes after a while, back to the question while the page still waits for a key.
  auto* clear = engine::Sequence::create(engine::DelayTime::create(kNoticeSeconds), engine::CallFunc::create([this] {
                                           // The waiting flag is read when the timer fires, so a
                                           // wait that ended meanwhile leaves the notice blank.
                                           if (notice) notice->setString(waiting ? question() : "");
                                         }));
  clear->setTag(kNoticeTag);
  notice->runAction(clear);
}

void OptionsKeysPage::pressed(SoundMenuItem* button) {
  if (!button) return;
  // The close callback can make the options panel drop this page while the handler is still
  // running, so a reference is held until it returns.
  engine::RefPtr<OptionsKeysPage> keep(this);
  const std::string name = button->getButtonName();
  if (name == "exit") {
    stopWaiting();
    if (closed) closed();
    return;
  }
  if (name == "reset") {
    stopWaiting();
    bindings = KeyBindings::defaults();
    context.setKeyBindings(bindings);
    showKeys();
    say("Default keys back");
    return;
  }
  for (KeyAction action : KeyBindings::kAllActions)
    for (int slot = 0; slot < KeyBindings::kSlots; ++slot)
      if (name == buttonName(action, slot)) waitForKey(action, slot);
}

// Pressing another key's button during a wait moves the wait there: the fields are overwritten,
// and the redraw gives the first button its key name back.
void OptionsKeysPage::waitForKey(KeyAction action, int slot) {
  waiting = true;
  waitingAction = action;
  waitingSlot = slot;
  showKeys();
  say(question());
  context.takeNextKey([this](std::string_view code) { keyTaken(code); });
}

std::string OptionsKeysPage::question() const { return std::string("Press a key for ") + actionName(waitingAction); }

bool OptionsKeysPage::stopWaiting() {
  if (!waiting) return false;
  // Cleared before the redraw so the button shows its key and not "?", and so a key that still
  // arrives is ignored by keyTaken().
  waiting = false;
  context.takeNextKey({});
  showKeys();
  say("");
  return true;
}

void OptionsKeysPage::keyTaken(std::string_view code) {
  if (!waiting) return;
  if (KeyBindings::isReserved(code)) {
    // Esc keeps the key there was.
    stopWaiting();
    return;
  }
  // Looked up before the attempt so that a refusal can name the action holding the key. Without a
  // holder the notice just says the key cannot be used.
  const std::optional<KeyBindings::Use> holder = bindings.find(code);
  if (!bindings.setKey(waitingAction, waitingSlot, code)) {
    const std::string label = engine::KeyNames::label(code);
    say(holder ? label + " is used for " + actionName(holder->action) : label + " cannot be used");
    // The request covered one key only, so another is made; the waiting fields stay as they are
    // and the same slot is still being set.
    context.takeNextKey([this](std::string_view next) { keyTaken(next); });
    return;
  }
  // The wait must be over before showKeys(), or the new key's button would still read "?".
  waiting = false;
  context.setKeyBindings(bindings);
  showKeys();
  say("");
}

void OptionsKeysPage::onExit() {
  // The context may hold a callback that points at this page, so it is replaced with an empty one
  // before the page leaves the scene.
  stopWaiting();
  Node::onExit();
}
