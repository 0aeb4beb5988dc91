#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MenuContext;
class OptionsKeysPage;
class SliderControl;
class SoundMenuItem;

// The options panel: music, hints, balance control type, sound volume and tilt sensitivity. It
// reads the player's preferences when built and writes them all back, and saves, when it leaves,
// all through the menus' context it is made with.
class OptionsNode final : public engine::Node {
public:
  static OptionsNode* create(MenuContext& context);
  bool init() override;
  ~OptionsNode() override;

  // The panel the input layer shows, or null.
  static OptionsNode* getActive(MenuContext& context);

  void optionButtonPressed(SoundMenuItem* button);
  // The page of the player's keys in place of the panel's own controls; false when nothing changed.
  bool showKeysPage(bool show);
  OptionsKeysPage* getKeysPage() const { return keysPage.get(); }
  void buttonExit(SoundMenuItem* button);
  // The owner can take its callback back (dropCompletionCallbackOf) when it goes first; it keeps
  // the panel it handed the callback to for that, and needs no game to find it again.
  void setCompletionCallback(std::function<void()> callback, const void* owner = nullptr) {
    completionCallback = std::move(callback);
    completionOwner = owner;
  }
  void dropCompletionCallbackOf(const void* owner);

  void onEnter() override;
  void onExit() override;

  SliderControl* getVolumeSlider() const { return volumeSlider.get(); }
  SliderControl* getSensitivitySlider() const { return sensitivitySlider.get(); }
  engine::Sprite* getBackground() const { return background.get(); }
  // The background, or a bare node of its size when the picture is missing; holds the controls.
  engine::Node* getPanel() const { return panel.get(); }
  engine::Dictionary* getButtons() const { return buttons.get(); }
  bool getIsMusicEnabled() const { return musicEnabled; }
  bool getShowHints() const { return showHints; }
  int getControlTypeNow() const { return controlTypeNow; }
  bool getIsClosing() const { return closing; }

private:
  explicit OptionsNode(MenuContext& menuContext);
  void addToggle(const char* name, const char* normal, const char* selected, const char* disabled, engine::Vec2 at,
                 float scale);
  void setPair(const char* chosen, const char* other);
  void addCaption(const char* text, engine::Vec2 at, float scale);

  MenuContext& context;
  engine::RefPtr<engine::Dictionary> buttons;
  engine::RefPtr<engine::Sprite> background;
  engine::RefPtr<engine::Node> panel;
  engine::RefPtr<SliderControl> volumeSlider, sensitivitySlider;
  engine::RefPtr<OptionsKeysPage> keysPage;
  std::vector<engine::RefPtr<engine::Node>> hiddenForKeys;
  bool musicEnabled = true;
  bool showHints = true;
  int controlTypeAtOpening = 0, controlTypeNow = 0;
  bool closing = false;
  std::function<void()> completionCallback;
  const void* completionOwner = nullptr;
};
