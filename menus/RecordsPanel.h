#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

// The plain panel the records, achievements and leaderboard pages share: a 480x360 area scaled
// evenly into the window, the blank panel picture stretched behind it, white labels on it.
namespace records_panel {

constexpr float kWidth = 480.0f, kHeight = 360.0f;

// Adds the panel, centred in the window, to parent; returns it (parent owns it).
engine::Node* add(engine::Node& parent);
// A white label on parent; null when the font is missing.
engine::Label* addLabel(engine::Node& parent, const std::string& text, float scale, engine::Vec2 at,
                        engine::Vec2 anchor);

}  // namespace records_panel
