// `kestro --screenshots` end to end: every screen of the walk pictured, and on no screen a button
// under another, a text, button or the start light hidden under a piece drawn above it, or a button
// cut by the window's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScreenLayout.h"
#include "app/ScreenshotTour.h"
#include "engine/scene/Image.h"
#include "support/KestroCommand.h"
#include "support/TempDir.h"

namespace {

// Pieces meant to lie over others: {drawn above, drawn below}; "*" stands for any piece.
struct Layering {
  const char* above;
  const char* below;
  const char* why;
};
constexpr Layering kIntendedLayering[] = {
    {"optionsPanel", "*", "the options panel is a dialog over the screen it was opened from"},
    {"mapOutline", "mph", "the track outline fills the map's inner area; its corner reaches the unit's box"},
    {"mapOutline", "speed", "the same for the speed beside the unit"},
};

bool intended(const ScreenLayoutItem& above, const ScreenLayoutItem& below) {
  for (const Layering& l : kIntendedLayering)
    if (above.name == l.above && (std::string(l.below) == "*" || below.name == l.below)) return true;
  return false;
}

// More than a sliver in both directions: pieces that merely touch do not count.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 2.0f && h > 2.0f;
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
      if (!overlap(a.rect, b.rect)) continue;
      const ScreenLayoutItem& above = a.drawOrder > b.drawOrder ? a : b;
      const ScreenLayoutItem& below = a.drawOrder > b.drawOrder ? b : a;
      if (intended(above, below)) continue;
      if (a.kind == "buttonText" || b.kind == "buttonText") {
        // A button's texts sit on the button; only one running into another is a fault.
        if (a.kind == b.kind) faults.push_back(describe(above) + " runs into " + describe(below));
        continue;
      }
      if (a.interactive() && b.interactive()) {
        faults.push_back(describe(a) + " overlaps " + describe(b));
      } else if ((below.kind == "label" || below.kind == "signal" || below.interactive()) && above.kind != "truck") {
        faults.push_back(describe(above) + " covers " + describe(below));
      }
    }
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
    return ScreenLayoutItem{name, kind, rect, order, enabled};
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
  };
  for (const Case& c : cases) {
    ScreenLayout screen{"case", {800, 600}, 1.0f, c.items};
    EXPECT_EQ(layoutFaults(screen).size(), c.faults) << c.what;
  }
}

}  // namespace
