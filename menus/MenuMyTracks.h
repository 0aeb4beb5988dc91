#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"

class GameManagerDelegate;
class SoundMenuItem;

// The player's own tracks, a location of their own: a square button per track file with its
// name, best time and stars, laid out as the level buttons are. A track that cannot be raced says
// why when pressed.
class MenuMyTracks final : public engine::Node {
public:
  static constexpr int kTrackButtons = 10;

  static MenuMyTracks* create();
  bool init() override;

  void setDelegate(GameManagerDelegate* manager) { delegate = manager; }
  void setContext(MenuContext& menuContext) { context = &menuContext; }
  // What "back" does: the location choice again.
  void setBackAction(std::function<void()> action) { back = std::move(action); }
  void showMyTracks(bool show);
  void allButtonsCallback(SoundMenuItem* button);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  const std::vector<PlayerTrackTile>& getTiles() const { return tiles; }
  bool getIsActive() const { return active; }

private:
  MenuMyTracks() = default;
  void createButtons();
  void clear();

  GameManagerDelegate* delegate = nullptr;
  MenuContext* context = &MenuContext::neutral();
  std::function<void()> back;
  engine::RefPtr<engine::Dictionary> buttons;
  std::vector<PlayerTrackTile> tiles;
  engine::RefPtr<engine::Node> emptyNote;
  bool active = false;
};
