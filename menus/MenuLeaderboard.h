#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "interfaces/OnlineBoard.h"

class KestroPlayerStats;
class MenuContext;

// The leaderboard button's page when a leaderboard service is configured: one race track at a
// time, its top ten on the board (time, name, truck, date) with a button on each line that races
// against that run, and the player's own rank. The board answers in the background: the page says
// "Loading..." until the list comes; a board that cannot be reached hands over to whoever opened
// the page (the start screen shows the player's own records instead).
class MenuLeaderboard final : public engine::Node {
public:
  enum class State { Loading, Shown, FetchingRun };
  struct Hooks {
    std::function<void()> onClose;
    // The board could not be reached for the track's list; the page has closed itself.
    std::function<void()> onUnreachable;
    // A downloaded run to race against; without one the lines have no race button.
    std::function<bool(const std::string& runFile)> raceAgainst;
    std::function<void()> click;
  };
  static MenuLeaderboard* create(MenuContext& context, const std::string& world, Hooks hooks);

  // The race tracks the page steps through, in the records' order.
  static std::vector<std::string> raceTracks();
  // A board line as the page shows it: rank, time, name, truck, date.
  static std::string lineText(const OnlineBoardEntry& entry, const KestroPlayerStats* stats);

  void showTrack(const std::string& world);
  void close();

  State getState() const { return state; }
  const std::string& getWorld() const { return world; }
  // The lines as shown: the list's, then the player's own line.
  const std::vector<std::string>& getLines() const { return lines; }
  engine::Dictionary* getButtons() const { return buttons.get(); }
  static std::string raceButtonName(std::size_t line) { return "race" + std::to_string(line + 1); }

private:
  MenuLeaderboard() = default;
  bool build();
  void showPage(const OnlineBoardPage& page);
  void showStatus(const std::string& text);
  void clearList();
  void raceAgainst(std::size_t line);
  void step(int by);
  engine::Label* addLabel(const std::string& text, float scale, engine::Vec2 at, engine::Vec2 anchor,
                          engine::Node* parent);

  MenuContext* context = nullptr;
  Hooks hooks;
  std::string world;
  State state = State::Loading;
  engine::RefPtr<engine::Dictionary> buttons;
  engine::RefPtr<engine::Node> panel, list;
  engine::RefPtr<engine::Label> trackLabel;
  std::vector<std::string> lines;
  std::vector<OnlineBoardEntry> entries;
  // Answers that come after the page has gone find this expired.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool closing = false;
};
