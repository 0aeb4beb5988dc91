/*
 * Turns key codes into the labels players read, looking first in a table of named keys and then at
 * the patterns for letters, digits and function keys. An empty label stands for an unknown code
 * and isKnown() rests on that alone, so a key added here also passes the known-key check in
 * KeyBindings::setKey().
 */
#include "engine/platform/KeyNames.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Both views point at string literals, which live as long as the program. A label must not be
// empty, or its key would count as unknown.
struct NamedKey {
  std::string_view code;
  std::string_view label;
};

// Every key that is not a letter, a digit or a function key. Labels are words where the menus'
// font has no sign.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", "UP"},
    {"ArrowDown", "DOWN"},
    {"ArrowLeft", "LEFT"},
    {"ArrowRight", "RIGHT"},
    {"Space", "SPACE"},
    {"Enter", "ENTER"},
    {"NumpadEnter", "NUM ENTER"},
    {"Tab", "TAB"},
    {"Backspace", "BACKSPACE"},
    {"Escape", "ESC"},
    {"ShiftLeft", "LEFT SHIFT"},
    {"ShiftRight", "RIGHT SHIFT"},
    {"ControlLeft", "LEFT CTRL"},
    {"ControlRight", "RIGHT CTRL"},
    {"AltLeft", "LEFT ALT"},
    {"AltRight", "RIGHT ALT"},
    {"Insert", "INSERT"},
    {"Delete", "DELETE"},
    {"Home", "HOME"},
    {"End", "END"},
    {"PageUp", "PAGE UP"},
    {"PageDown", "PAGE DOWN"},
    {"Comma", "COMMA"},
    {"Period", "PERIOD"},
    {"Slash", "SLASH"},
    {"Backslash", "BACKSLASH"},
    {"Semicolon", "SEMICOLON"},
    {"Quote", "QUOTE"},
    {"BracketLeft", "LEFT BRACKET"},
    {"BracketRight", "RIGHT BRACKET"},
    {"Minus", "MINUS"},
    {"Equal", "EQUALS"},
    {"Backquote", "BACKQUOTE"},
    {"NumpadAdd", "NUM PLUS"},
    {"NumpadSubtract", "NUM MINUS"},
    {"NumpadMultiply", "NUM TIMES"},
    {"NumpadDivide", "NUM SLASH"},
    {"NumpadDecimal", "NUM PERIOD"},
};

// "KeyA" ... "KeyZ" -> "A"; "Digit0" ... -> "0"; "Numpad0" ... -> "NUM 0"; "F1" ... "F12".
std::string patternLabel(std::string_view code) {
  // The part of the code after the prefix, or an empty view when it starts otherwise.
  auto tail = [&](std::string_view prefix) -> std::string_view {
    return code.substr(0, prefix.size()) == prefix ? code.substr(prefix.size()) : std::string_view();
  };
  // The size test comes first: it rejects "KeyAB" and keeps c[0] from being read on an empty view.
  if (std::string_view c = tail("Key"); c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z') return std::string(c);
  if (std::string_view c = tail("Digit"); c.size() == 1 && c[0] >= '0' && c[0] <= '9') return std::string(c);
  // "Numpad7" gives "NUM 7"; "NumpadAdd" leaves three characters, so such keys need their table
  // entry.
  if (std::string_view c = tail("Numpad"); c.size() == 1 && c[0] >= '0' && c[0] <= '9') return "NUM " + std::string(c);
  // "F0" and "F13" fall through to the empty label.
  if (std::string_view c = tail("F");
      (c.size() == 1 && c[0] >= '1' && c[0] <= '9') || c == "10" || c == "11" || c == "12")
    return std::string(code);
  return {};
}

}  // namespace

bool KeyNames::isKnown(std::string_view code) { return !label(code).empty(); }

std::string KeyNames::label(std::string_view code) {
  const auto* named =
      std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys), [code](const NamedKey& k) { return k.code == code; });
  if (named != std::end(kNamedKeys)) return std::string(named->label);
  return patternLabel(code);
}

}  // namespace engine
