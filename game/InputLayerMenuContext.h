/*
 * Declares the object that turns menu requests into calls on the input layer and, found through
 * it, the game manager. Its one member is a reference to that layer, so answers reflect the game
 * as it is at the moment of the call.
 */
#pragma once

#include <string>

#include "interfaces/MenuContext.h"

// Forward declarations are enough for a reference and a pointer; the .cpp includes the full types,
// which the dynamic_cast in game() needs.
class KestroGameManager;
class KestroUserInput;

// The menus' view of the game, answered by the input layer that owns them, through the game
// manager when the layer's delegate is one; a bare input layer in a test has no game around, and
// its menus get the neutral answers.
class InputLayerMenuContext final : public MenuContext {
public:
  // Only binds the reference and calls nothing on the layer, so the layer may still be under
  // construction.
  explicit InputLayerMenuContext(KestroUserInput& input) : input_(input) {}
  InputLayerMenuContext(const InputLayerMenuContext&) = delete;
  InputLayerMenuContext& operator=(const InputLayerMenuContext&) = delete;

  engine::Node* getHudLayer() override;
  bool getIsCashBonusLevel() override;
  int getGameMode() override;
  void setMusicEnabled(bool enabled) override;
  void playMusic() override;
  void playMenuMusic() override;
  void setMusicVolume(float volume) override;
  void playButtonClick() override;
  void setEffectsMuted(const void* holder, bool muted) override;
  void setEffectsVolume(float volume) override;
  void setTruckVolume(float volume) override;
  NumberString getPlayerPreference(const std::string& key) override;
  void setPlayerPreference(NumberString value, const std::string& key) override;
  void savePlayerData() override;
  // Null without a game. The pointer is const, so changes go through calls such as
  // setPlayerPreference.
  const KestroPlayerStats* getPlayerStats() override;
  OnlineBoard* getOnlineBoard() override;
  engine::Node* getActiveOptionsPanel() override;
  void closeOptionsPanel() override;
  void setBalanceSensitivity(float sensitivity) override;
  void updateBalanceControlType() override;
  void removeTiltHint() override;
  bool hideRaceMap() override;
  engine::KeyBindings getKeyBindings() override;
  void setKeyBindings(const engine::KeyBindings& bindings) override;
  void takeNextKey(std::function<void(std::string_view)> taker) override;
  bool hasKeyboard() override;
  engine::Rect getRaceStatsArea() override;
  engine::Rect getTruckPanelArea() override;
  std::vector<PlayerTrackTile> listPlayerTracks() override;
  std::string getPlayerTracksFolder() override;
  bool racePlayerTrack(const std::string& worldName) override;
  bool raceAgainstRun(const std::string& runFile) override;
  bool canCopyRunLink() override;
  void copyRunLink() override;
  void showNotice(const std::string& text) override;
  bool canQuit() override;
  void quitGame() override;

private:
  // Null when the delegate is not a game manager, so check the result before use.
  KestroGameManager* game() const;

  // Not owned; the layer must outlive this object.
  KestroUserInput& input_;
};
