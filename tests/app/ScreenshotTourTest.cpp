// `kestro --screenshots` end to end: every screen of the walk pictured, and on no screen a button
// under another, a text, button or the start light hidden under a piece drawn above it, or a button
// cut by the window's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScreenLayout.h"
#include "app/ScreenshotTour.h"
#include "engine/scene/Image.h"
#include "hud/HUDFeedback.h"
#include "support/KestroCommand.h"
#include "support/TempDir.h"

namespace {

// Pieces meant to lie over others: {drawn above, drawn below}; "*" stands for any piece but a text
// (a dialog may hide the screen it was opened from, never what the HUD tells).
struct Layering {
  const char* above;
  const char* below;
  const char* why;
};
constexpr Layering kIntendedLayering[] = {
    {"optionsPanel", "*", "the options panel is a dialog over the screen it was opened from"},
    {"recordsPanel", "*", "the records are a dialog over the start screen"},
    {"mapOutline", "minimap", "the track outline is drawn on the map"},
    {"mapOutline", "mph", "the track outline fills the map's inner area; its corner reaches the unit's box"},
    {"mapOutline", "speed", "the same for the speed beside the unit"},
    {"raceStats", "truckPanel", "in the garage the truck's bars sit on its panel"},
    {"locationFrame", "m1", "a location's frame is drawn round its picture, over the picture's edge"},
    {"locationFrame", "title", "the frames' tops reach the title picture's clear margin (its glow), not its letters"},
};

bool isText(const ScreenLayoutItem& item) { return item.kind == "label" || item.kind == "buttonText"; }

bool intended(const ScreenLayoutItem& above, const ScreenLayoutItem& below) {
  for (const Layering& l : kIntendedLayering)
    if (above.name == l.above && ((std::string(l.below) == "*" && !isText(below)) || below.name == l.below))
      return true;
  return false;
}

// More than `sliver` in both directions: pieces that merely touch do not count. A negative sliver
// asks for that much room between them.
bool overlap(const engine::Rect& a, const engine::Rect& b, float sliver = 2.0f) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > sliver && h > sliver;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
         inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

std::string describe(const ScreenLayoutItem& item) {
  std::ostringstream out;
  out << item.kind << " \"" << item.name << "\" [" << item.rect.origin.x << ", " << item.rect.origin.y << ", "
      << item.rect.size.width << ", " << item.rect.size.height << "]";
  return out.str();
}

// Every fault of one screen, one line each.
std::vector<std::string> layoutFaults(const ScreenLayout& screen) {
  std::vector<std::string> faults;
  const engine::Rect window{0, 0, screen.window.width * screen.scale, screen.window.height * screen.scale};
  const auto& items = screen.items;
  for (const ScreenLayoutItem& item : items) {
    const engine::Rect& r = item.rect;
    if (item.interactive() && (r.getMinX() < window.getMinX() - 0.5f || r.getMinY() < window.getMinY() - 0.5f ||
                               r.getMaxX() > window.getMaxX() + 0.5f || r.getMaxY() > window.getMaxY() + 0.5f))
      faults.push_back(describe(item) + " is partly off screen");
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const ScreenLayoutItem& a = items[i];
      const ScreenLayoutItem& b = items[j];
      // The texts of one button keep a little room between them: touching, they read as one.
      if (a.kind == "buttonText" && b.kind == "buttonText" && overlap(a.rect, b.rect, -2.0f)) {
        faults.push_back(describe(a) + " runs into " + describe(b));
        continue;
      }
      // Two sliders side by side a few points apart read as one long bar.
      if (a.kind == "slider" && b.kind == "slider" && overlap(a.rect, b.rect, -0.03f * window.size.width)) {
        faults.push_back(describe(a) + " reads as one bar with " + describe(b));
        continue;
      }
      if (!overlap(a.rect, b.rect)) continue;
      const ScreenLayoutItem& above = a.drawOrder > b.drawOrder ? a : b;
      const ScreenLayoutItem& below = a.drawOrder > b.drawOrder ? b : a;
      if (intended(above, below)) continue;
      if (a.kind == "buttonText" || b.kind == "buttonText") continue;  // a button's texts sit on it
      if (a.interactive() && b.interactive()) {
        faults.push_back(describe(a) + " overlaps " + describe(b));
      } else if (a.kind == "panel" && b.kind == "panel") {
        faults.push_back(describe(above) + " lies over " + describe(below));
      } else if ((below.kind == "label" || below.kind == "signal" || below.interactive()) && above.kind != "truck") {
        faults.push_back(describe(above) + " covers " + describe(below));
      }
    }
  }
  for (const ScreenLayoutItem& item : items) {
    // The lines of a button's title are centred as the title is.
    if (item.kind == "buttonText")
      for (const engine::Rect& line : item.lines)
        if (std::fabs(line.getMidX() - item.rect.getMidX()) > std::max(1.5f, 0.03f * item.rect.size.width))
          faults.push_back(describe(item) + " has a line off its centre");
    if (item.kind != "label") continue;
    // A text on a panel keeps off the panel's frame: the last panel drawn under it that holds it.
    // A screen's title is a picture of letters with a clear margin, no frame.
    const ScreenLayoutItem* on = nullptr;
    for (const ScreenLayoutItem& panel : items)
      if (panel.kind == "panel" && panel.name != "title" && panel.drawOrder < item.drawOrder &&
          inside(item.rect, panel.rect) && (!on || panel.drawOrder > on->drawOrder))
        on = &panel;
    if (!on) continue;
    const engine::Rect& p = on->rect;
    const float margin = 0.04f * std::min(p.size.width, p.size.height);
    if (item.rect.getMinX() - p.getMinX() < margin || p.getMaxX() - item.rect.getMaxX() < margin ||
        item.rect.getMinY() - p.getMinY() < margin || p.getMaxY() - item.rect.getMaxY() < margin)
      faults.push_back(describe(item) + " runs onto the frame of " + describe(*on));
  }
  return faults;
}

std::string run(const std::string& arguments) {
  // Mesa's driver is unloaded at exit with allocations LeakSanitizer cannot name (see the GL tests).
  return kestro::test::runKestroCommand(arguments, "ASAN_OPTIONS=detect_leaks=0");
}

TEST(ScreenshotTourTest, EveryScreenIsPicturedWithNothingCoveredOrCut) {
  // Two shapes of window here; the command itself walks all six sizes. The sanitizer build takes
  // the small one only.
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<std::string> sizes = {"800x600"};
#else
  const std::vector<std::string> sizes = {"800x600", "1280x800"};
#endif
  kestro::test::TempDir dir;
  std::vector<ScreenLayout> screens;
  for (const std::string& size : sizes) {
    const std::filesystem::path out = dir.path() / size;
    const std::string output =
        run("--screenshots " + out.string() + " --window " + size + " --data " + (dir.path() / "data").string());
    ASSERT_EQ(output.find("[exit code not 0]"), std::string::npos) << output;
    std::ifstream file(out / "layout.json");
    ASSERT_TRUE(file) << output;
    const nlohmann::json layout = nlohmann::json::parse(file);
    for (const nlohmann::json& screen : layout.at("screens")) screens.push_back(screenLayoutFromJson(screen));

    // One picture per screen, at the window's size in pixels.
    for (const std::string& name : screenshotTourScreens()) {
      engine::Image image;
      ASSERT_TRUE(image.initWithFile((out / (size + "@1") / (name + ".png")).string())) << size << " " << name;
      EXPECT_EQ(std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()), size) << name;
    }
  }
  ASSERT_EQ(screens.size(), sizes.size() * screenshotTourScreens().size());

  for (const ScreenLayout& screen : screens) {
    SCOPED_TRACE(screen.name + " at " + std::to_string(static_cast<int>(screen.window.width)) + "x" +
                 std::to_string(static_cast<int>(screen.window.height)));
    // After the finish the camera pans on to the track's finish view, past the braked truck.
    bool truck = false;
    for (const ScreenLayoutItem& item : screen.items) truck = truck || item.kind == "truck";
    if (screen.name != "results") {
      EXPECT_TRUE(truck) << "the player's truck is in the picture";
    }
    for (const std::string& fault : layoutFaults(screen)) ADD_FAILURE() << fault;
    // The bank amount stands in the middle of its field, right of the coin.
    const auto bank = std::find_if(screen.items.begin(), screen.items.end(),
                                   [](const ScreenLayoutItem& item) { return item.name == "bank"; });
    if (bank != screen.items.end())
      for (const ScreenLayoutItem& item : screen.items)
        if (item.kind == "label" && item.drawOrder > bank->drawOrder && inside(item.rect, bank->rect)) {
          const float field = bank->rect.getMinX() + HUDFeedback::kBankFieldCentre * bank->rect.size.width;
          EXPECT_NEAR(item.rect.getMidX(), field, 0.02f * bank->rect.size.width) << item.name;
        }
  }
}

TEST(ScreenshotTourTest, EveryScreenLaysItselfOutAgainWhenTheWindowChangesSize) {
  // Each screen of the walk, in its state (menus, mid-race, paused, results, crash), is taken
  // from a 4:3 window to a landscape phone's 844x390 and back.
  kestro::test::TempDir dir;
  const std::filesystem::path out = dir.path() / "shots";
  const std::string output = run("--screenshots " + out.string() + " --window 800x600 --resize-to 844x390 --data " +
                                 (dir.path() / "data").string());
  ASSERT_EQ(output.find("[exit code not 0]"), std::string::npos) << output;
  std::ifstream file(out / "layout.json");
  ASSERT_TRUE(file) << output;
  const nlohmann::json layout = nlohmann::json::parse(file);
  std::size_t resized = 0;
  for (const nlohmann::json& json : layout.at("screens")) {
    const ScreenLayout screen = screenLayoutFromJson(json);
    if (screen.window != engine::Size(844, 390)) continue;
    ++resized;
    SCOPED_TRACE(screen.name + " resized");
    for (const std::string& fault : layoutFaults(screen)) ADD_FAILURE() << fault;
    if (screen.name == "race-mid") {
      std::vector<std::string> names;
      for (const ScreenLayoutItem& item : screen.items) names.push_back(item.name);
      for (const char* piece : {"raceTimer", "gasPad", "brakePad", "rotateLeftPad", "rotateRightPad"})
        EXPECT_NE(std::find(names.begin(), names.end(), piece), names.end()) << piece << " is on screen";
    }
  }
  EXPECT_EQ(resized, screenshotTourScreens().size());
  engine::Image image;
  ASSERT_TRUE(image.initWithFile((out / "800x600@1" / "race-mid-resized.png").string()));
  EXPECT_EQ(image.getWidth(), 844);
}

TEST(ScreenshotTourTest, TheLayoutRulesCatchWhatTheyAreFor) {
  const auto item = [](const char* name, const char* kind, engine::Rect rect, int order, bool enabled = true) {
    return ScreenLayoutItem{name, kind, rect, order, enabled, {}};
  };
  struct Case {
    const char* what;
    std::vector<ScreenLayoutItem> items;
    std::size_t faults;
  };
  const Case cases[] = {
      {"two buttons overlapping",
       {item("a", "button", {0, 0, 50, 50}, 1), item("b", "button", {40, 40, 50, 50}, 2)},
       1},
      {"two buttons touching", {item("a", "button", {0, 0, 50, 50}, 1), item("b", "button", {49, 0, 50, 50}, 2)}, 0},
      {"a panel over a label", {item("t", "label", {10, 10, 50, 20}, 1), item("p", "panel", {0, 0, 100, 100}, 2)}, 1},
      {"a label on its panel", {item("p", "panel", {0, 0, 100, 100}, 1), item("t", "label", {10, 10, 50, 20}, 2)}, 0},
      {"a figure over a button", {item("b", "button", {0, 0, 50, 50}, 1), item("f", "figure", {10, 10, 90, 90}, 2)}, 1},
      {"a pressed-out picture under a title",
       {item("m1", "button", {0, 0, 100, 100}, 1, false), item("title", "panel", {0, 0, 100, 20}, 2)},
       0},
      {"a button past the left edge", {item("a", "button", {-3, 0, 50, 50}, 1)}, 1},
      {"a panel over the start light",
       {item("startLight", "signal", {0, 0, 40, 120}, 1), item("keysHint", "panel", {0, 100, 400, 150}, 2)},
       1},
      {"two texts of a button running into each other",
       {item("Cash Heaven", "buttonText", {10, 40, 60, 30}, 1),
        item("Unlimited Wins", "buttonText", {5, 60, 70, 30}, 2)},
       1},
      {"a button's text on its button",
       {item("1", "button", {0, 0, 100, 100}, 1), item("Parkway", "buttonText", {10, 40, 80, 20}, 2)},
       0},
      {"the options panel over a button",
       {item("a", "button", {0, 0, 50, 50}, 1), item("optionsPanel", "panel", {0, 0, 400, 300}, 2)},
       0},
      {"the options panel over the HUD's bank amount",
       {item("$0", "label", {180, 54, 14, 10}, 1), item("optionsPanel", "panel", {80, 60, 640, 480}, 2)},
       1},
      {"a panel over the corner of another",
       {item("raceStats", "panel", {0, 0, 200, 75}, 2), item("resultsPanel", "panel", {172, 0, 455, 360}, 1)},
       1},
      {"two frames side by side",
       {item("f", "panel", {35, 0, 250, 190}, 1), item("g", "panel", {290, 0, 250, 190}, 2)},
       0},
      {"two texts of a button touching",
       {item("Bank Bonus", "buttonText", {365, 388.6f, 70, 9.7f}, 1),
        item("Free Money", "buttonText", {375, 398.8f, 50, 32}, 2)},
       1},
      {"two sliders 6 points apart",
       {item("volumeSlider", "slider", {150, 480, 222, 30}, 1),
        item("sensitivitySlider", "slider", {378, 480, 222, 30}, 2)},
       1},
      {"two sliders well apart",
       {item("volumeSlider", "slider", {110, 480, 222, 30}, 1),
        item("sensitivitySlider", "slider", {420, 480, 222, 30}, 2)},
       0},
      {"a text on the frame of its panel",
       {item("minimap", "panel", {323, 0, 153, 80}, 1), item("raceTimer", "label", {329, 67.4f, 36.7f, 10.1f}, 2)},
       1},
      {"a text inside its panel",
       {item("minimap", "panel", {323, 0, 153, 80}, 1), item("Free Money", "label", {366, 12, 69, 12}, 2)},
       0},
  };
  for (const Case& c : cases) {
    ScreenLayout screen{"case", {800, 600}, 1.0f, c.items};
    EXPECT_EQ(layoutFaults(screen).size(), c.faults) << c.what;
  }

  // A two-line title: centred lines pass, left-aligned ones do not.
  ScreenLayoutItem title = item("Dodge Street", "buttonText", {231.8f, 244.6f, 48.7f, 29.9f}, 1);
  title.lines = {{231.8f, 244.6f, 48.7f, 13}, {234.8f, 261.5f, 42.7f, 13}};
  EXPECT_TRUE(layoutFaults({"case", {800, 600}, 1.0f, {title}}).empty());
  title.lines[1].origin.x = 231.8f;
  EXPECT_EQ(layoutFaults({"case", {800, 600}, 1.0f, {title}}).size(), 1u);
}

}  // namespace
