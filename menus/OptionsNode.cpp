/*
 * Builds the options panel, shows the stored preferences on it and writes the choices back when it
 * leaves the scene. init() creates the controls first and then reads the preferences, since the
 * toggles are set by looking buttons up by name. Presses change the member fields and the lit
 * button of a pair; only music also acts at once. onExit() is the single place where the values
 * are stored, saved and put in force, and it ends with the completion callback. The keys page is
 * laid over the same panel, whose own controls are hidden meanwhile.
 */
#include "menus/OptionsNode.h"

#include <algorithm>

#include "data/NumberString.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "interfaces/GameMode.h"
#include "interfaces/MenuContext.h"
#include "menus/OptionsKeysPage.h"
#include "menus/SliderControl.h"
#include "menus/SoundMenuItem.h"

namespace {

// The panel's own size when its picture is missing.
constexpr float kPanelWidth = 480.0f, kPanelHeight = 360.0f;
// The sliders' left ends, in the panel's points.
constexpr float kVolumeX = 25.0f, kSensitivityX = 255.0f;

// A scale factor of 1 takes the standard background, and a factor of 2 takes the -hd one.
bool isHighResolution() { return engine::Director::getInstance().getContentScaleFactor() > 1.1f; }

}  // namespace

OptionsNode* OptionsNode::create(MenuContext& context) {
  auto* node = new OptionsNode(context);
  return engine::autoreleaseIfInitialised(node, node->init());
}

OptionsNode::OptionsNode(MenuContext& menuContext) : context(menuContext) {}

OptionsNode::~OptionsNode() = default;

OptionsNode* OptionsNode::getActive(MenuContext& context) {
  // Gives null both when no panel is open and when the open node is of another type.
  return dynamic_cast<OptionsNode*>(context.getActiveOptionsPanel());
}

void OptionsNode::dropCompletionCallbackOf(const void* owner) {
  // The callback is removed only if it belongs to the given owner, so an owner going away cannot
  // cancel a callback that someone else has set since.
  if (owner && completionOwner == owner) setCompletionCallback({});
}

bool OptionsNode::init() {
  if (!Node::init()) return false;
  buttons = engine::Dictionary::create();
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // The node sits at the window's middle, so the panel positions below are offsets from there: {0,
  // 0} is centred.
  setPosition(win.width * 0.5f, win.height * 0.5f);

  background =
      SoundMenuItem::spriteForPicture(isHighResolution() ? "optionsBackground-hd.png" : "optionsBackground.png");
  if (background) {
    panel = background.get();
  } else {
    // The plain node takes the picture's place, centred on its anchor. Everything below works on
    // `panel` and need not know which of the two it is.
    panel = engine::Node::create();
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setAnchorPoint({0.5f, 0.5f});
  }
  const float height = panel->getContentSize().height;
  // The panel is to fill 80% of the window's height: one 360 points high in a 720-point window
  // gets 1.6. Controls are placed in unscaled panel points, and the scale is applied to the whole
  // panel at the end.
  const float scale = height > 0 ? 0.8f * win.height / height : 1.0f;
  addChild(panel.get());

  addCaption("Music", {40, 262}, 0.5f);
  addCaption("Hints", {40, 196}, 0.5f);
  // The current choice of a pair is disabled (it cannot be pressed again) and must look chosen,
  // so its disabled picture is the lit one and the other choice waits in the dim one.
  addToggle("musicOn", "buttonOnSelected.png", "buttonOn.png", "buttonOn.png", {290, 262}, 0.75f);
  addToggle("musicOff", "buttonOffSelected.png", "buttonOff.png", "buttonOff.png", {400, 262}, 0.75f);
  addToggle("hintsOn", "buttonOnSelected.png", "buttonOn.png", "buttonOn.png", {290, 196}, 0.75f);
  addToggle("hintsOff", "buttonOffSelected.png", "buttonOff.png", "buttonOff.png", {400, 196}, 0.75f);
  addToggle("tilt", "balanceTiltButtonTinted.png", "balanceTiltButton.png", "balanceTiltButton.png", {150, 128}, 0.7f);
  addToggle("touch", "balanceTouchButtonTinted.png", "balanceTouchButton.png", "balanceTouchButton.png", {330, 128},
            0.7f);
  SoundMenuItem::addButton(
      "exit", "buttonX.png", "buttonX.png", "", panel.get(), [this](SoundMenuItem* button) { buttonExit(button); },
      buttons.get(), [this] { context.playButtonClick(); });
  SoundMenuItem::setButtonPosition("exit", {panel->getContentSize().width - 30, panel->getContentSize().height - 30},
                                   buttons.get());

  // Where there are keys to set, the page of them opens from the top left.
  if (context.hasKeyboard()) {
    const engine::Size keysSize{100, 38};
    engine::Node* normal = engine::Node::create();
    engine::Node* selected = engine::Node::create();
    for (auto [holder, picture] :
         {std::pair{normal, "buttonSquare.png"}, std::pair{selected, "buttonSquareSelected.png"}}) {
      // Each holder has the button's final size and only the tile inside is stretched, so the
      // button's own scale stays even. The two states need separate nodes because a node can have
      // only one parent.
      holder->setContentSize(keysSize);
      if (engine::Sprite* tile = SoundMenuItem::spriteForPicture(picture)) {
        tile->setAnchorPoint({0, 0});
        tile->setScaleX(keysSize.width / std::max(1.0f, tile->getContentSize().width));
        tile->setScaleY(keysSize.height / std::max(1.0f, tile->getContentSize().height));
        holder->addChild(tile);
      }
    }
    if (SoundMenuItem* keys = SoundMenuItem::addButton(
            "keys", normal, selected, nullptr, panel.get(), [this](SoundMenuItem*) { showKeysPage(true); },
            buttons.get(), [this] { context.playButtonClick(); })) {
      keys->setPosition(75, panel->getContentSize().height - 38);
      if (engine::Label* text = engine::ScreenFit::createBMFLabel("Keys", "whiteFont")) {
        text->setColor({10, 51, 92});
        text->setScale(0.45f);
        text->setPosition(keysSize.width * 0.5f, keysSize.height * 0.5f);
        keys->addChild(text, 10);
      }
    }
  }

  // Our bar is wider than the room between the two slider places; both are drawn at 3/4 size, a
  // good step apart (6 points between them read as one bar), each under its caption.
  volumeSlider = SliderControl::createWithPositionAndSliderName({kVolumeX, 10}, "soundEffectVolume");
  sensitivitySlider = SliderControl::createWithPositionAndSliderName({kSensitivityX, 10}, "balanceSensitivity");
  for (SliderControl* slider : {volumeSlider.get(), sensitivitySlider.get()}) {
    if (!slider) continue;
    slider->setScale(0.75f);
    panel->addChild(slider, 20);
  }
  addCaption("Volume", {kVolumeX + 15, 68}, 0.4f);
  addCaption("Sensitivity", {kSensitivityX + 15, 68}, 0.4f);

  auto preference = [this](const char* key) { return context.getPlayerPreference(key); };
  musicEnabled = preference("enableGameMusic").boolValue();
  // The stored choice is passed on at opening too, so the context and the lit button agree from
  // the start.
  context.setMusicEnabled(musicEnabled);
  setPair(musicEnabled ? "musicOn" : "musicOff", musicEnabled ? "musicOff" : "musicOn");
  showHints = preference("showHowToPlayInstructions").boolValue();
  setPair(showHints ? "hintsOn" : "hintsOff", showHints ? "hintsOff" : "hintsOn");
  // Only 1 means tilt; any other stored number is taken as touch and becomes 0. A stored 2 thus
  // opens as touch and is written back as 0. Both fields start equal, which lets onExit() tell
  // whether the choice changed.
  controlTypeAtOpening = controlTypeNow = preference("balanceControlType").intValue() == 1 ? 1 : 0;
  setPair(controlTypeNow == 1 ? "tilt" : "touch", controlTypeNow == 1 ? "touch" : "tilt");
  if (volumeSlider) volumeSlider->setValue(preference("gameSoundVolume").floatValue());
  if (sensitivitySlider) sensitivitySlider->setValue(preference("balanceSensitivity").floatValue());

  // Entry: the panel drops in from above the window, to the middle, or lower by as much as keeps
  // the race's corner box (and its bank amount) in view.
  panel->setScale(scale);
  // One window height above the middle: at 80% of the window's height, the centred panel's lower
  // edge is then above the window's top.
  panel->setPosition(0, win.height);
  engine::Vec2 rest{0, 0};
  const engine::Rect box = context.getRaceStatsArea();
  const engine::Size shown{panel->getContentSize().width * scale, panel->getContentSize().height * scale};
  const float top = win.height * 0.5f + shown.height * 0.5f, left = win.width * 0.5f - shown.width * 0.5f;
  const float gap = 0.01f * win.height;
  // The panel is lowered only if the box has a width, reaches past the panel's left edge and comes
  // within the gap of its top. In a window 500 high the panel is 400 high, its top is at 450 and
  // the gap is 5. A box starting at 430 gives 430 - 5 - 450 = -25. One starting at 380 would give
  // -75 but is held at -50, where the panel's lower edge meets the window's.
  if (box.size.width > 0 && box.getMaxX() > left && box.getMinY() < top + gap)
    rest.y = std::max(box.getMinY() - gap - top, shown.height * 0.5f - win.height * 0.5f);
  panel->runAction(engine::EaseOut::create(engine::MoveTo::create(0.3f, rest), 3.0f));
  return true;
}

void OptionsNode::addToggle(const char* name, const char* normal, const char* selected, const char* disabled,
                            engine::Vec2 at, float scale) {
  SoundMenuItem::addButton(
      name, normal, selected, disabled, panel.get(), [this](SoundMenuItem* button) { optionButtonPressed(button); },
      buttons.get(), [this] { context.playButtonClick(); });
  SoundMenuItem::setButtonPosition(name, at, buttons.get());
  SoundMenuItem::setButtonScale(name, scale, buttons.get());
}

void OptionsNode::addCaption(const char* text, engine::Vec2 at, float scale) {
  engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  if (!label) return;
  label->setAnchorPoint({0, 0.5f});
  label->setScale(scale);
  label->setPosition(at);
  panel->addChild(label, 5);
}

void OptionsNode::setPair(const char* chosen, const char* other) {
  // The chosen button is disabled and its partner enabled in one step, so exactly one of the two
  // can be pressed.
  SoundMenuItem::setButtonEnabled(chosen, false, buttons.get());
  SoundMenuItem::setButtonEnabled(other, true, buttons.get());
}

// Only the music choice is heard at once. Hints and control type are just remembered here and
// reach the preferences in onExit(), so switching back and forth costs nothing.
void OptionsNode::optionButtonPressed(SoundMenuItem* button) {
  if (!button) return;
  const std::string name = button->getButtonName();
  if (name == "musicOn") {
    musicEnabled = true;
    context.setMusicEnabled(true);
    context.playMusic();
    setPair("musicOn", "musicOff");
  } else if (name == "musicOff") {
    musicEnabled = false;
    context.setMusicEnabled(false);
    setPair("musicOff", "musicOn");
  } else if (name == "hintsOn" || name == "hintsOff") {
    showHints = name == "hintsOn";
    setPair(showHints ? "hintsOn" : "hintsOff", showHints ? "hintsOff" : "hintsOn");
  } else if (name == "tilt" || name == "touch") {
    controlTypeNow = name == "tilt" ? 1 : 0;
    setPair(controlTypeNow == 1 ? "tilt" : "touch", controlTypeNow == 1 ? "touch" : "tilt");
  }
}

bool OptionsNode::showKeysPage(bool show) {
  // Asking for the state already in force changes nothing and returns false, so the hidden list is
  // never filled twice.
  if (show == (keysPage != nullptr) || !panel) return false;
  engine::RefPtr<OptionsNode> keep(this);
  if (show) {
    keysPage = OptionsKeysPage::create(context, panel->getContentSize(), [this] { showKeysPage(false); });
    if (!keysPage) return false;
    // The panel's own controls step aside (and take no touches) while the page is up.
    for (const auto& child : panel->getChildren())
      if (child->isVisible()) hiddenForKeys.push_back(child);
    // Only children that were visible are on the list, so those already hidden stay hidden
    // afterwards. The page is added later and is therefore not among them.
    for (const auto& child : hiddenForKeys) child->setVisible(false);
    for (SliderControl* slider : {volumeSlider.get(), sensitivitySlider.get()})
      if (slider) slider->setTouchControlsEnabled(false);
    panel->addChild(keysPage.get(), 30);
    return true;
  }
  // This call comes from the page's own exit button, so a local reference keeps the page alive
  // while it is taken off. The member is emptied first, so the panel already counts as having no
  // page when the removal runs the page's onExit().
  engine::RefPtr<OptionsKeysPage> page = std::move(keysPage);
  keysPage = nullptr;
  page->removeFromParent();
  for (const auto& child : hiddenForKeys) child->setVisible(true);
  hiddenForKeys.clear();
  for (SliderControl* slider : {volumeSlider.get(), sensitivitySlider.get()})
    if (slider) slider->setTouchControlsEnabled(true);
  return true;
}

void OptionsNode::buttonExit(SoundMenuItem*) {
  // A second press while the panel is closing is ignored, so the context is asked to close it only
  // once.
  if (closing) return;
  closing = true;
  // Closing may release this panel, which has to last until the call returns.
  engine::RefPtr<OptionsNode> keep(this);
  context.closeOptionsPanel();
}

void OptionsNode::onEnter() {
  Node::onEnter();
  // The mute is made under this panel's address and must be lifted with the same one, which
  // onExit() does.
  context.setEffectsMuted(this, true);
}

void OptionsNode::onExit() {
  Node::onExit();
  // Without a slider its fallback is used, and it is also what gets stored below: full volume, and
  // 0.5 for sensitivity.
  const float volume = volumeSlider ? volumeSlider->getValue() : 1.0f;
  const float sensitivity = sensitivitySlider ? sensitivitySlider->getValue() : 0.5f;
  context.setPlayerPreference(NumberString(musicEnabled), "enableGameMusic");
  context.setPlayerPreference(NumberString(showHints), "showHowToPlayInstructions");
  context.setPlayerPreference(NumberString(controlTypeNow), "balanceControlType");
  context.setPlayerPreference(NumberString(volume), "gameSoundVolume");
  context.setPlayerPreference(NumberString(sensitivity), "balanceSensitivity");
  context.setBalanceSensitivity(sensitivity);
  // There is no store in this game, so it is never showing.
  if (context.getGameMode() == GameModeMainMenu && musicEnabled) context.playMenuMusic();
  // Compares the final choice with the one at opening, so going from tilt to touch and back to
  // tilt triggers no update.
  if (controlTypeNow != controlTypeAtOpening) context.updateBalanceControlType();
  if (!showHints) context.removeTiltHint();
  // Comes after all the preferences are set, so that one save covers them all.
  context.savePlayerData();
  // In every mode the chosen volume is the one in force once the panel is gone, for the effects
  // and for the music (which follows it at its own factor).
  context.setEffectsMuted(this, false);
  context.setEffectsVolume(volume);
  context.setMusicVolume(volume);
  context.setTruckVolume(volume);
  // The callback may drop the last reference to this panel.
  engine::RefPtr<OptionsNode> keep(this);
  // A copy is called, because the callback may replace or clear the stored one while it runs, for
  // instance through dropCompletionCallbackOf().
  if (auto callback = completionCallback) callback();
}
