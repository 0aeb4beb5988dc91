#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/platform/KeyBindings.h"

namespace engine {
class Node;
}
class KestroPlayerStats;
class NumberString;
class OnlineBoard;

// One of the player's own tracks as the My tracks screen shows it.
struct PlayerTrackTile {
  std::string title;      // the file's name without ".txt"
  std::string worldName;  // empty when the file could not be read
  std::string problem;    // why it cannot be raced; empty when it can
  double bestTime = 0;    // seconds; 0 when not finished yet
  int stars = 0;
};

// What the menus need from the game beyond the manager's delegate: where the HUD draws, the kind
// of race, the music and effects, the truck's volume, the player's preferences and records, the
// options panel and the input settings it changes. The input layer hands one to the menu
// coordinator between create and setup, and the coordinator to every screen it makes; tests and
// tools that build menus without a game hand in neutral().
class MenuContext {
public:
  // The layer over the world; null without a game.
  virtual engine::Node* getHudLayer() = 0;
  virtual bool getIsCashBonusLevel() = 0;
  virtual int getGameMode() = 0;

  virtual void setMusicEnabled(bool enabled) = 0;
  virtual void playMusic() = 0;
  virtual void playMenuMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;

  // The sound of a menu button going down.
  virtual void playButtonClick() = 0;
  // Silences the effects while the holder (a screen) shows, without touching the volume to restore.
  virtual void setEffectsMuted(const void* holder, bool muted) = 0;
  virtual void setEffectsVolume(float volume) = 0;
  // The player's truck's engine and effects, at the volume chosen in the options.
  virtual void setTruckVolume(float volume) = 0;

  virtual NumberString getPlayerPreference(const std::string& key) = 0;
  virtual void setPlayerPreference(NumberString value, const std::string& key) = 0;
  virtual void savePlayerData() = 0;
  // The player's records for the start screen's own pages; null without a game.
  virtual const KestroPlayerStats* getPlayerStats() = 0;

  // The leaderboard service the leaderboard button shows; null without one (the player's own
  // records show instead).
  virtual OnlineBoard* getOnlineBoard() = 0;

  // The options panel the input layer shows (an OptionsNode), or null.
  virtual engine::Node* getActiveOptionsPanel() = 0;
  virtual void closeOptionsPanel() = 0;
  // What the options panel changes in the input layer when it closes.
  virtual void setBalanceSensitivity(float sensitivity) = 0;
  virtual void updateBalanceControlType() = 0;
  virtual void removeTiltHint() = 0;
  // The player's keys; setting keeps them in the preferences and the race drives by them at once.
  virtual engine::KeyBindings getKeyBindings() = 0;
  virtual void setKeyBindings(const engine::KeyBindings& bindings) = 0;
  // The next key pressed (its KeyNames code, Esc too) goes to `taker` instead of the game, once;
  // an empty taker stops waiting.
  virtual void takeNextKey(std::function<void(std::string_view)> taker) = 0;
  virtual bool hasKeyboard() = 0;
  // Hides the race's minimap when it shows; true when it did.
  virtual bool hideRaceMap() = 0;
  // Where the HUD's box of speed, power, health and bank, and the garage's truck panel, stand in
  // window points; empty when not shown. Panels that come up over them keep clear.
  virtual engine::Rect getRaceStatsArea() = 0;
  virtual engine::Rect getTruckPanelArea() = 0;

  // The player's own tracks: the track files in the data folder's tracks/ folder, by title.
  virtual std::vector<PlayerTrackTile> listPlayerTracks() = 0;
  // Where those files go, for the player to be told.
  virtual std::string getPlayerTracksFolder() = 0;
  // Starts a race on one of them; false (the game stays) when it cannot be raced.
  virtual bool racePlayerTrack(const std::string& worldName) = 0;
  // Races the player's own truck against a run (the bytes of a run file, e.g. a leaderboard's
  // entry) once it is checked; false, the reason on screen, when it cannot be raced.
  virtual bool raceAgainstRun(const std::string& runFile) = 0;
  // The results offer the link of the player's kept run of the track where the platform can pass
  // it on (a clipboard) and the track is one a link opens; copying says on screen how it went.
  virtual bool canCopyRunLink() = 0;
  virtual void copyRunLink() = 0;
  // A short line across the top of the window for a few seconds.
  virtual void showNotice(const std::string& text) = 0;
  // The start screen offers to quit where the platform can end the game; quitting saves first.
  virtual bool canQuit() = 0;
  virtual void quitGame() = 0;

  // No game around: no layers, no player (every preference reads 1), no sound, no options panel.
  static MenuContext& neutral();

protected:
  ~MenuContext() = default;
};
