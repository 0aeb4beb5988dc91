#pragma once

#include <string>

#include "engine/platform/KeyBindings.h"

class KestroPlayerDataManager;

// The player's keys in the preferences: one text per action and slot ("keyGas1" = "ArrowUp"),
// "none" for a slot without a key. A file from before there were bindings, or a slot never set,
// reads as the default key; a stored key that is not known, is Esc or is another slot's reads as
// the default too, with a log line (and as none when the default is taken).
class KeyBindingPreferences final {
public:
  static engine::KeyBindings read(const KestroPlayerDataManager& data);
  static void write(KestroPlayerDataManager& data, const engine::KeyBindings& bindings);
  static std::string preferenceKey(engine::KeyAction action, int slot);
};
