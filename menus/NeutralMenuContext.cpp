#include "data/NumberString.h"
#include "interfaces/GameMode.h"
#include "interfaces/MenuContext.h"

namespace {

class NeutralMenuContext final : public MenuContext {
public:
  engine::Node* getHudLayer() override { return nullptr; }
  bool getIsCashBonusLevel() override { return false; }
  int getGameMode() override { return GameModeNone; }
  engine::KeyBindings getKeyBindings() override { return engine::KeyBindings::defaults(); }
  void setKeyBindings(const engine::KeyBindings&) override {}
  void takeNextKey(std::function<void(std::string_view)>) override {}
  bool hasKeyboard() override { return false; }
  void setMusicEnabled(bool) override {}
  void playMusic() override {}
  void playMenuMusic() override {}
  void setMusicVolume(float) override {}
  void playButtonClick() override {}
  void setEffectsMuted(const void*, bool) override {}
  void setEffectsVolume(float) override {}
  void setTruckVolume(float) override {}
  // The key is ignored, so every preference reads as 1: an options panel built on this context
  // opens with music and hints on and tilt chosen.
  NumberString getPlayerPreference(const std::string&) override { return NumberString(1); }
  void setPlayerPreference(NumberString, const std::string&) override {}
  void savePlayerData() override {}
  const KestroPlayerStats* getPlayerStats() override { return nullptr; }
  OnlineBoard* getOnlineBoard() override { return nullptr; }
  engine::Node* getActiveOptionsPanel() override { return nullptr; }
  void closeOptionsPanel() override {}
  void setBalanceSensitivity(float) override {}
  void updateBalanceControlType() override {}
  void removeTiltHint() override {}
  bool hideRaceMap() override { return false; }
  engine::Rect getRaceStatsArea() override { return {}; }
  engine::Rect getTruckPanelArea() override { return {}; }
  std::vector<PlayerTrackTile> listPlayerTracks() override { return {}; }
  std::string getPlayerTracksFolder() override { return {}; }
  bool racePlayerTrack(const std::string&) override { return false; }
  bool raceAgainstRun(const std::string&) override { return false; }
  bool canCopyRunLink() override { return false; }
  void copyRunLink() override {}
  void showNotice(const std::string&) override {}
  bool canQuit() override { return false; }
  void quitGame() override {}
};

}  // namespace

MenuContext& MenuContext::neutral() {
  // Built on the first call and shared by all callers. It keeps no state, so one screen's calls
  // cannot affect another's.
  static NeutralMenuContext context;
  return context;
}
