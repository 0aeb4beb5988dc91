#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Rect.h"

class KestroGameManager;

// What a player sees of one screen: every visible button, text (a button's own texts too), panel,
// frame, slider, pad and the player's truck, with its rectangle in window pixels (origin top left)
// and its place in the drawing order.
struct ScreenLayoutItem {
  std::string name;
  std::string kind;     // "button", "pad", "label", "buttonText", "panel", "slider", "signal", "figure", "truck"
  engine::Rect rect;    // pixels, origin at the top left
  int drawOrder = 0;    // later is drawn above
  bool enabled = true;  // a button that takes a touch (a pressed-out picture does not)
  std::vector<engine::Rect> lines;  // a text of more than one line: each line's ink, from the top
  bool interactive() const { return (kind == "button" && enabled) || kind == "pad" || kind == "slider"; }
};

struct ScreenLayout {
  std::string name;
  engine::Size window;  // points
  float scale = 1.0f;   // pixels per point
  std::vector<ScreenLayoutItem> items;
};

// Reads the running scene as it was last drawn. Pieces wholly outside the window are left out.
ScreenLayout collectScreenLayout(const KestroGameManager& manager, const std::string& name);

nlohmann::json screenLayoutToJson(const ScreenLayout& layout);
ScreenLayout screenLayoutFromJson(const nlohmann::json& json);
