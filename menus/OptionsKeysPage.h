#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/KeyBindings.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class MenuContext;
class SoundMenuItem;

// The options' page of keys, drawn on the options panel in place of its own controls: gas, brake,
// lean left, lean right and pause, each with its two keys. Pressing a key's button waits for the
// next key and binds it there (Esc keeps the old one); a key another action already has is refused
// with a short notice and the page waits on; Reset brings the default keys back. Every change is
// kept in the player's preferences at once, and the options save them when they close.
class OptionsKeysPage final : public engine::Node {
public:
  // `size`: the panel's content size the page lays itself out in; `onClose`: the X was pressed.
  static OptionsKeysPage* create(MenuContext& context, engine::Size size, std::function<void()> onClose);
  ~OptionsKeysPage() override;

  // "keyGas1", "keyGas2", ..., "keyPause2"; also "reset" and "exit".
  static std::string buttonName(engine::KeyAction action, int slot);
  engine::Dictionary* getButtons() const { return buttons.get(); }
  // What a key's button says: the key ("W", "LEFT SHIFT"), "-" without one, "?" while waiting.
  std::string getKeyText(engine::KeyAction action, int slot) const;
  engine::Label* getNotice() const { return notice.get(); }
  bool isWaitingForKey() const { return waiting; }
  // Stops waiting for a key; true when it was waiting (Esc answers that first).
  bool stopWaiting();

  void onExit() override;

private:
  OptionsKeysPage(MenuContext& menuContext, engine::Size panelSize, std::function<void()> onClose)
      : context(menuContext), size(panelSize), closed(std::move(onClose)) {}
  bool init() override;
  void pressed(SoundMenuItem* button);
  void keyTaken(std::string_view code);
  void waitForKey(engine::KeyAction action, int slot);
  void showKeys();
  void say(const std::string& text);
  std::string question() const;
  SoundMenuItem* addWideButton(const std::string& name, engine::Vec2 at, engine::Size buttonSize);
  void setButtonText(const std::string& name, const std::string& text, engine::Color3B colour);

  MenuContext& context;
  engine::Size size;
  std::function<void()> closed;
  engine::RefPtr<engine::Dictionary> buttons;
  engine::RefPtr<engine::Label> notice;
  engine::KeyBindings bindings;
  bool waiting = false;
  engine::KeyAction waitingAction = engine::KeyAction::Gas;
  int waitingSlot = 0;
};
