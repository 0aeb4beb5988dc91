#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class KestroPlayerStats;

// Where there is no games service to show them (the desktop), the leaderboard and achievement
// buttons show the player's own records from the player's file: per race track the best time,
// the stars and the truck of the kept best run, or the achievements earned.
class MenuLocalRecords final : public engine::Node {
public:
  enum class Page { Records, Achievements };
  // The panel's exit button sounds the click.
  static MenuLocalRecords* create(Page page, const KestroPlayerStats& stats, std::function<void()> onClose,
                                  std::function<void()> click);

  // The rows as shown, one text per row (a track, or an achievement).
  static std::vector<std::string> recordLines(const KestroPlayerStats& stats);
  static std::vector<std::string> achievementLines(const KestroPlayerStats& stats);

  engine::Dictionary* getButtons() const { return buttons.get(); }
  engine::Node* getPanel() const { return panel.get(); }
  const std::vector<std::string>& getLines() const { return lines; }
  void close();

private:
  MenuLocalRecords() = default;
  bool build(Page page, const KestroPlayerStats& stats, std::function<void()> click);

  engine::RefPtr<engine::Dictionary> buttons;
  engine::RefPtr<engine::Node> panel;
  std::vector<std::string> lines;
  std::function<void()> onClose;
  bool closing = false;
};
