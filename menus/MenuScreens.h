#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "interfaces/MenuContext.h"
#include "menus/SoundMenuItem.h"

class GameManagerDelegate;

// What the menu screens share.
namespace menuscreens {

// The click of the buttons a screen builds, through the context the screen holds when one goes
// down (the screen's own member, so a context handed in later is the one heard).
inline SoundMenuItem::ClickSound buttonClick(MenuContext* const& screenContext) {
  return [&screenContext] { screenContext->playButtonClick(); };
}

// One button per entry of a table of {name, normal, selected} pictures, in table order, the
// selected picture doubling as the disabled one.
template <class Table>
void addButtons(const Table& table, engine::Node* parent, const SoundMenuItem::ButtonCallback& pressed,
                const SoundMenuItem::ClickSound& click, engine::Dictionary* registry) {
  for (const auto& b : table)
    SoundMenuItem::addButton(b.name, b.normal, b.selected, b.selected, parent, pressed, registry, click);
}

// A label of the game's white bitmap font in `colour`, scaled, centred on `at`; null when the font
// is missing.
engine::Label* buttonLabel(const std::string& text, engine::Color3B colour, float scale, engine::Vec2 at);

// The scale that makes the column buttons of the start screen and the pause menu an eighth of the
// window tall, measured on their "configure" button; 1 (logged under the screen's name) when that
// button has no picture.
float columnButtonScale(const engine::Dictionary* registry, const char* screen);

// "garage", "menu" and "redo" leave a race the same way from the pause column and the results
// panel: presses stop being taken, then the world loads (for "redo" the same one, with the options
// panel closed first). False, and nothing done, for any other button.
bool leaveRaceThroughButton(const std::string& name, GameManagerDelegate& delegate, bool& pressesAccepted);

}  // namespace menuscreens
