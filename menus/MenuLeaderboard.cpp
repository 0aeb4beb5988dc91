/*
 * Shows the online times of one track at a time and starts a race against a listed run.
 * showTrack() clears the list and asks the board, and showPage() fills it when the answer comes;
 * raceAgainst() fetches a run in the same way and hands it to a hook. Answers can arrive after the
 * player has moved on, so the callbacks check alive, closing, state and, for a page, world before
 * touching anything. The context is kept as a pointer and has to outlive the page.
 */
#include "menus/MenuLeaderboard.h"

#include <algorithm>

#include "data/TextUtility.h"
#include "engine/platform/Director.h"
#include "engine/scene/ScreenFit.h"
#include "interfaces/MenuContext.h"
#include "menus/RecordsPanel.h"
#include "menus/SoundMenuItem.h"
#include "player/KestroPlayerStats.h"
#include "vehicle/VehicleStats.h"

namespace {

constexpr int kLocations = 3, kRaceLevels = 7;
// Limits the lines shown and also the race button names that clearList() goes through.
constexpr std::size_t kListLines = 10;
// Laid out like the records page: a 480x360 area scaled evenly into the window.
constexpr float kLineScale = 0.22f;

// "1_2" gives 2 + 1 + 7 * 1 = 10, so the title starts with 10. Text that is not two numbers is
// returned unchanged, and line breaks in a name become spaces to keep the title on one line.
std::string trackTitle(const std::string& world, const KestroPlayerStats* stats) {
  int location = 0, level = 0;
  if (std::sscanf(world.c_str(), "%d_%d", &location, &level) != 2) return world;
  std::string name = stats ? stats->getTrackName(location, level) : world;
  std::replace(name.begin(), name.end(), '\n', ' ');
  return TextUtility::stringWithFormat("%d %s", level + 1 + kRaceLevels * location, name.c_str());
}

// Without stats, or for a truck that is missing or has an empty name, truck 4 reads "Truck 4".
std::string truckName(int truck, const KestroPlayerStats* stats) {
  const VehicleStatsOneVehicle* vehicle =
      stats && stats->getVehicleStats() ? stats->getVehicleStats()->getVehicle(truck) : nullptr;
  return vehicle && !vehicle->getVehicleName().empty() ? vehicle->getVehicleName()
                                                       : TextUtility::stringWithFormat("Truck %d", truck);
}

}  // namespace

// Location by location, "0_0" to "0_6", then "1_0" and on, 21 in all. step() takes this order as
// the order of the arrows.
std::vector<std::string> MenuLeaderboard::raceTracks() {
  std::vector<std::string> out;
  for (int location = 0; location < kLocations; ++location)
    for (int level = 0; level < kRaceLevels; ++level)
      out.push_back(TextUtility::stringWithFormat("%d_%d", location, level));
  return out;
}

// The tabs are the column breaks that showPage() splits at, so the order of the fields here must
// match its columns.
std::string MenuLeaderboard::lineText(const OnlineBoardEntry& entry, const KestroPlayerStats* stats) {
  return TextUtility::stringWithFormat("%lld", static_cast<long long>(entry.rank)) + "\t" +
         TextUtility::stringWithFormat("%.3f", entry.raceTime) + "\t" + entry.player + "\t" +
         truckName(entry.truck, stats) + "\t" + entry.date;
}

MenuLeaderboard* MenuLeaderboard::create(MenuContext& context, const std::string& world, Hooks hooks) {
  auto* page = new MenuLeaderboard();
  // Context and hooks are set before build(), which hands hooks.click to the buttons.
  page->context = &context;
  page->hooks = std::move(hooks);
  page->world = world;
  if (!engine::autoreleaseIfInitialised(page, page->init() && page->build())) return nullptr;
  // Last, because it needs the panel and labels that build() makes. With no board, the page is
  // closed and its hooks are called before create() returns.
  page->showTrack(world);
  return page;
}

engine::Label* MenuLeaderboard::addLabel(const std::string& text, float scale, engine::Vec2 at, engine::Vec2 anchor,
                                         engine::Node* parent) {
  return records_panel::addLabel(*parent, text, scale, at, anchor);
}

bool MenuLeaderboard::build() {
  buttons = engine::Dictionary::create();
  panel = records_panel::add(*this);
  const engine::Size size = panel->getContentSize();
  addLabel("Leaderboard", 0.6f, {size.width * 0.5f, size.height * 0.9f}, {0.5f, 0.5f}, panel.get());
  trackLabel = addLabel("", 0.3f, {size.width * 0.5f, size.height * 0.8f}, {0.5f, 0.5f}, panel.get());

  const auto pressed = [this](SoundMenuItem* button) {
    // Presses that arrive after close() are dropped.
    if (!button || closing) return;
    const std::string name = button->getButtonName();
    if (name == "exit") return close();
    if (name == "previous") return step(-1);
    if (name == "next") return step(1);
    for (std::size_t i = 0; i < kListLines; ++i)
      if (name == raceButtonName(i)) return raceAgainst(i);
  };
  SoundMenuItem::addButton("exit", "buttonX.png", "buttonX.png", "", panel.get(), pressed, buttons.get(), hooks.click);
  SoundMenuItem::setButtonPosition("exit", {size.width - 30, size.height - 30}, buttons.get());
  const std::pair<const char*, const char*> arrows[] = {{"previous", "<"}, {"next", ">"}};
  for (const auto& [name, title] : arrows) {
    SoundMenuItem* arrow = SoundMenuItem::addButton(name, "buttonBlank.png", "buttonBlank.png", "", panel.get(),
                                                    pressed, buttons.get(), hooks.click);
    if (!arrow) continue;
    arrow->setFontSize(72.0f);
    arrow->setButtonTitle(title);
    SoundMenuItem::setButtonScale(name, 0.32f, buttons.get());
    // The first letter tells the two arrows apart: "previous" goes left, "next" right.
    SoundMenuItem::setButtonPosition(name, {size.width * (name[0] == 'p' ? 0.16f : 0.84f), size.height * 0.8f},
                                     buttons.get());
  }
  return true;
}

void MenuLeaderboard::step(int by) {
  const std::vector<std::string> tracks = raceTracks();
  auto at = std::find(tracks.begin(), tracks.end(), world);
  const int count = static_cast<int>(tracks.size());
  const int index = at == tracks.end() ? 0 : static_cast<int>(at - tracks.begin());
  // C++ keeps the sign in a remainder, so count is added before the second one. From index 0 a
  // step of -1 gives (-1 + 21) % 21 = 20, the last track. A world not in the list counts as index
  // 0.
  showTrack(tracks[static_cast<std::size_t>(((index + by) % count + count) % count)]);
}

void MenuLeaderboard::showTrack(const std::string& track) {
  // world and state are set before the fetch, because the answer is compared with both.
  world = track;
  state = State::Loading;
  if (trackLabel) trackLabel->setString(trackTitle(world, context->getPlayerStats()));
  showStatus("Loading...");
  OnlineBoard* board = context->getOnlineBoard();
  if (!board) {
    // close() may drop the last reference to the page, and hooks is still read after it.
    engine::RefPtr<MenuLeaderboard> keep(this);
    close();
    if (hooks.onUnreachable) hooks.onUnreachable();
    return;
  }
  // The callback holds a bare this, so it must test expired() before it reads any member.
  std::weak_ptr<bool> wanted = alive;
  board->fetchTrack(world, [this, wanted](const OnlineBoardPage& page) {
    // A page closed meanwhile, or an answer for a track the player has stepped past.
    if (wanted.expired() || closing || page.world != world || state != State::Loading) return;
    showPage(page);
  });
}

void MenuLeaderboard::clearList() {
  // Race buttons are children of the panel, not of the list, so they are removed by name. The
  // labels go with the list node below.
  for (std::size_t i = 0; i < kListLines; ++i)
    SoundMenuItem::removeButtonAndDestroy(raceButtonName(i), panel.get(), buttons.get());
  if (list) list->removeFromParentAndCleanup(true);
  list = engine::Node::create();
  list->setContentSize(panel->getContentSize());
  panel->addChild(list.get(), 5);
  // Emptied together with the nodes they describe: raceAgainst() uses a button's line as an index
  // into entries.
  lines.clear();
  entries.clear();
}

void MenuLeaderboard::showStatus(const std::string& text) {
  clearList();
  const engine::Size size = panel->getContentSize();
  addLabel(text, 0.3f, {size.width * 0.5f, size.height * 0.5f}, {0.5f, 0.5f}, list.get());
  lines.push_back(text);
}

void MenuLeaderboard::showPage(const OnlineBoardPage& page) {
  if (!page.reached) {
    engine::RefPtr<MenuLeaderboard> keep(this);
    close();
    if (hooks.onUnreachable) hooks.onUnreachable();
    return;
  }
  clearList();
  // From here raceAgainst() accepts presses; during loading it refuses them.
  state = State::Shown;
  const KestroPlayerStats* stats = context->getPlayerStats();
  const engine::Size size = panel->getContentSize();
  // Rank, time, name, truck, date; the race button at the line's end.
  const float columns[] = {0.07f, 0.13f, 0.30f, 0.53f, 0.73f};
  const float top = size.height * 0.71f, lineHeight = size.height * 0.054f;
  auto addLine = [&](const std::string& text, float y) {
    std::size_t column = 0, start = 0;
    // end runs up to text.size() inclusive, so the last field, which has no tab after it, is added
    // too. Fields beyond the fifth column are ignored.
    for (std::size_t end = 0; end <= text.size() && column < std::size(columns); ++end) {
      if (end < text.size() && text[end] != '\t') continue;
      // Ranks are anchored at their right edge, so 9 and 10 end at the same x; the other columns
      // start at theirs.
      addLabel(text.substr(start, end - start), kLineScale, {size.width * columns[column], y},
               {column == 0 ? 1.0f : 0.0f, 0.5f}, list.get());
      ++column;
      start = end + 1;
    }
    lines.push_back(text);
  };
  for (const OnlineBoardEntry& entry : page.top) {
    if (entries.size() == kListLines) break;
    // Counted before the entry is added, so the first line stands at 0.71 of the height. The tenth
    // is at 0.71 - 9 * 0.054 = 0.224, clear of the player's own line at 0.1.
    const float y = top - lineHeight * static_cast<float>(entries.size());
    addLine(lineText(entry, stats), y);
    if (hooks.raceAgainst) {
      // The same count names the button, which makes button i belong to entries[i] once the entry
      // is pushed below.
      const std::string name = raceButtonName(entries.size());
      SoundMenuItem::addButton(
          name, "playSmall.png", "playSmallSelected.png", "", panel.get(),
          [this](SoundMenuItem* button) {
            for (std::size_t i = 0; button && i < kListLines; ++i)
              if (button->getButtonName() == raceButtonName(i)) raceAgainst(i);
          },
          buttons.get(), hooks.click);
      SoundMenuItem::setButtonScale(name, 0.18f, buttons.get());
      SoundMenuItem::setButtonPosition(name, {size.width * 0.92f, y}, buttons.get());
    }
    entries.push_back(entry);
  }
  if (page.top.empty()) {
    addLabel("No runs on the board yet", 0.3f, {size.width * 0.5f, size.height * 0.5f}, {0.5f, 0.5f}, list.get());
    lines.push_back("No runs on the board yet");
  }
  const std::string name = context->getOnlineBoard() ? context->getOnlineBoard()->getPlayerName() : std::string();
  const std::string own =
      page.own ? TextUtility::stringWithFormat("%s: rank %lld, %.3f", name.c_str(),
                                               static_cast<long long>(page.own->rank), page.own->raceTime)
               : name + ": no run on this track yet";
  addLabel(own, 0.26f, {size.width * 0.5f, size.height * 0.1f}, {0.5f, 0.5f}, list.get());
  lines.push_back(own);
}

void MenuLeaderboard::raceAgainst(std::size_t line) {
  OnlineBoard* board = context->getOnlineBoard();
  // Requiring Shown allows one fetch at a time: a second press is ignored until the first is
  // answered.
  if (state != State::Shown || line >= entries.size() || !board || !hooks.raceAgainst) return;
  state = State::FetchingRun;
  // Copied, since stepping to another track clears entries while the run is still on its way.
  const OnlineBoardEntry entry = entries[line];
  context->showNotice("Fetching the run of " + entry.player + "...");
  std::weak_ptr<bool> wanted = alive;
  board->fetchRun(entry.runId, [this, wanted, entry](const std::optional<std::string>& runFile) {
    // Stepping to another track sets state to Loading, so a run asked for earlier no longer starts
    // a race.
    if (wanted.expired() || closing || state != State::FetchingRun) return;
    // Restored before the result is looked at, so after a failed fetch the player can press again.
    state = State::Shown;
    if (!runFile) {
      context->showNotice("The run of " + entry.player + " could not be fetched from the board");
      return;
    }
    // A run that cannot be raced is said on screen by whoever refuses it.
    engine::RefPtr<MenuLeaderboard> keep(this);
    hooks.raceAgainst(*runFile);
  });
}

void MenuLeaderboard::close() {
  if (closing) return;
  // Set before anything else, so a call that comes back here through removal or onClose does
  // nothing and the hook runs once.
  closing = true;
  // Removal from the parent may release the page, yet hooks.onClose is read afterwards.
  engine::RefPtr<MenuLeaderboard> keep(this);
  removeFromParent();
  if (hooks.onClose) hooks.onClose();
}
