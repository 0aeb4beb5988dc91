/*
 * Builds a panel of text rows from the player's saved statistics, one row per race track or per
 * achievement, with an exit button. build() takes its rows from recordLines() or
 * achievementLines(), which are static and need no view. The statistics are read only while the
 * panel is being built, so later changes do not reach one that is already open. The exit button
 * leads to close(), which takes the view off its parent and then calls the owner's handler.
 */
#include "menus/MenuLocalRecords.h"

#include <algorithm>
#include <filesystem>

#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "ghost/VehicleGhostData.h"
#include "menus/RecordsPanel.h"
#include "menus/SoundMenuItem.h"
#include "player/KestroPlayerStats.h"
#include "vehicle/VehicleStats.h"

namespace {

// Three locations of seven tracks give 21 rows, exactly what the three columns of seven in build()
// hold.
constexpr int kLocations = 3, kRaceLevels = 7;
// The panel's own size when its picture is missing.

std::string oneLine(std::string text) {
  // recordLines() adds its own line break after the name, so a break inside the name would make
  // the row taller and push it towards the next.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The truck of the kept best run, from its ghost file's header; empty when there is none.
std::string bestRunTruck(const KestroPlayerStats& stats, const std::string& world) {
  // The ghost format number is part of the file name, so a run kept under a different number is
  // not found and counts as no run.
  const std::string file = TextUtility::stringWithFormat("%s-%d", world.c_str(), VehicleGhostData::kFormatNumber);
  if (!std::filesystem::exists(WritableFolder::getWritablePath() + file)) return {};
  engine::RefPtr<VehicleGhostData> ghost(VehicleGhostData::create());
  if (!ghost || !ghost->loadVehicleData(file)) return {};
  // The ghost holds only a vehicle number. When the statistics know no such vehicle the name is
  // empty and the row leaves the truck out.
  const VehicleStatsOneVehicle* truck =
      stats.getVehicleStats() ? stats.getVehicleStats()->getVehicle(ghost->getVehicleNumber()) : nullptr;
  return truck ? truck->getVehicleName() : std::string();
}

}  // namespace

std::vector<std::string> MenuLocalRecords::recordLines(const KestroPlayerStats& stats) {
  std::vector<std::string> out;
  for (int location = 0; location < kLocations; ++location) {
    for (int level = 0; level < kRaceLevels; ++level) {
      const std::string world = TextUtility::stringWithFormat("%d_%d", location, level);
      const std::string name = oneLine(stats.getTrackName(location, level));
      const double best = stats.getScoreForWorldNamed(world);
      // Race numbers run on through the locations: location 2, level 3 is shown as 3 + 1 + 7 * 2 =
      // 18.
      std::string line = TextUtility::stringWithFormat("%d %s\n", level + 1 + 7 * location, name.c_str());
      if (!stats.hasBestTimeForWorldNamed(world)) {
        line += "not raced yet";
      } else {
        const int stars = stats.getStarCountForWorldNamed(world);
        line += TextUtility::stringWithFormat("%.2f  %d %s", best, stars, stars == 1 ? "star" : "stars");
        const std::string truck = bestRunTruck(stats, world);
        if (!truck.empty()) line += "  " + truck;
      }
      out.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> MenuLocalRecords::achievementLines(const KestroPlayerStats& stats) {
  // The game's achievements: a truck made available, a location's hidden treasure found.
  std::vector<std::string> out;
  for (int truck = 1; truck <= 8; ++truck)
    if (stats.isAchievementUnlockedForGameObject(TextUtility::stringWithFormat("unlockedTruck%d", truck)))
      out.push_back(TextUtility::stringWithFormat("Truck %d unlocked", truck));
  for (int race = 1; race <= kLocations * kRaceLevels; ++race)
    if (stats.isAchievementUnlockedForGameObject(TextUtility::stringWithFormat("treasure%d", race)))
      out.push_back(TextUtility::stringWithFormat("Treasure of race %d found", race));
  // Keeps the page from being blank when nothing has been earned.
  if (out.empty()) out.push_back("No achievements yet.");
  return out;
}

MenuLocalRecords* MenuLocalRecords::create(Page page, const KestroPlayerStats& stats, std::function<void()> onClose,
                                           std::function<void()> click) {
  auto* view = new MenuLocalRecords();
  view->onClose = std::move(onClose);
  return engine::autoreleaseIfInitialised(view, view->init() && view->build(page, stats, std::move(click)));
}

bool MenuLocalRecords::build(Page page, const KestroPlayerStats& stats, std::function<void()> click) {
  buttons = engine::Dictionary::create();
  panel = records_panel::add(*this);
  const engine::Size size = panel->getContentSize();
  auto addLabel = [this](const std::string& text, float scale, engine::Vec2 at, engine::Vec2 anchor) {
    records_panel::addLabel(*panel, text, scale, at, anchor);
  };
  const bool records = page == Page::Records;
  addLabel(records ? "Records" : "Achievements", 0.6f, {size.width * 0.5f, size.height * 0.9f}, {0.5f, 0.5f});
  lines = records ? recordLines(stats) : achievementLines(stats);

  // Records: a column per location, seven tracks each; achievements: three columns, filled down.
  const int rows = 7;
  // Seven rows of 10.5% take 73.5% of the height, so from a top at 80% the last row ends 6.5%
  // above the panel's foot.
  const float top = size.height * 0.8f, rowHeight = size.height * 0.105f;
  const float columnWidth = size.width * 0.9f / 3.0f;
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(3 * rows); ++i) {
    // Row index 9 lands in column 9 / 7 = 1 at row 9 % 7 = 2, so each column fills downwards
    // before the next begins.
    const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    addLabel(lines[i], records ? 0.22f : 0.25f,
             {size.width * 0.05f + columnWidth * static_cast<float>(column), top - rowHeight * static_cast<float>(row)},
             {0.0f, 1.0f});
  }

  SoundMenuItem::addButton(
      "exit", "buttonX.png", "buttonX.png", "", panel.get(), [this](SoundMenuItem*) { close(); }, buttons.get(),
      std::move(click));
  SoundMenuItem::setButtonPosition("exit", {size.width - 30, size.height - 30}, buttons.get());
  return true;
}

void MenuLocalRecords::close() {
  // A second press finds the flag set, so onClose runs at most once.
  if (closing) return;
  closing = true;
  // Leaving the parent may drop the last reference to this view; this one keeps onClose valid
  // until it has been called.
  engine::RefPtr<MenuLocalRecords> keep(this);
  removeFromParent();
  if (onClose) onClose();
}
