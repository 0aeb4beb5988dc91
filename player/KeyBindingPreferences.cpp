/*
 * Turns the player's key bindings into preference texts and back, one text for each action and
 * slot. Both directions build their names through preferenceKey, so after a change to actionKey or
 * to the numbering the keys players have stored are no longer found. Reading fills the slots in a
 * fixed order, and a key goes to the first slot that claims it.
 */
#include "player/KeyBindingPreferences.h"

#include "engine/base/Log.h"
#include "player/KestroPlayerDataManager.h"

namespace {

// Stands for a slot left empty on purpose; an empty text can't, since it reads as never set.
constexpr const char* kNone = "none";

const char* actionKey(engine::KeyAction action) {
  switch (action) {
    case engine::KeyAction::Gas:
      return "keyGas";
    case engine::KeyAction::Brake:
      return "keyBrake";
    case engine::KeyAction::LeanLeft:
      return "keyLeanLeft";
    case engine::KeyAction::LeanRight:
      return "keyLeanRight";
    case engine::KeyAction::Pause:
      return "keyPause";
  }
  return "keyGas";
}

}  // namespace

// Slots count from 0 in the code and from 1 in the names: Gas with slot 0 gives "keyGas1".
std::string KeyBindingPreferences::preferenceKey(engine::KeyAction action, int slot) {
  return std::string(actionKey(action)) + std::to_string(slot + 1);
}

engine::KeyBindings KeyBindingPreferences::read(const KestroPlayerDataManager& data) {
  const engine::KeyBindings& defaults = engine::KeyBindings::defaults();
  engine::KeyBindings bindings;  // every slot without a key so far
  for (engine::KeyAction action : engine::KeyBindings::kAllActions) {
    for (int slot = 0; slot < engine::KeyBindings::kSlots; ++slot) {
      const std::string key = preferenceKey(action, slot);
      const std::string stored = data.getPlayerPreferenceString(key);
      // An empty text skips setKey and falls to the default; "none" leaves the slot empty because
      // bindings started without keys.
      if (stored == kNone || (!stored.empty() && bindings.setKey(action, slot, stored))) continue;
      const std::string& fallback = defaults.getKey(action, slot);
      const bool placed = bindings.setKey(action, slot, fallback);
      if (!stored.empty())
        engine::logWarning("key bindings: \"%s\" holds \"%s\", not a key it can have; %s instead", key.c_str(),
                           stored.c_str(), placed ? ("the default \"" + fallback + "\"").c_str() : "none");
      else if (!placed)
        engine::logWarning("key bindings: the default key \"%s\" of \"%s\" is taken; none there", fallback.c_str(),
                           key.c_str());
    }
  }
  return bindings;
}

void KeyBindingPreferences::write(KestroPlayerDataManager& data, const engine::KeyBindings& bindings) {
  for (engine::KeyAction action : engine::KeyBindings::kAllActions)
    for (int slot = 0; slot < engine::KeyBindings::kSlots; ++slot) {
      const std::string& code = bindings.getKey(action, slot);
      data.setPlayerPreferenceString(code.empty() ? kNone : code, preferenceKey(action, slot));
    }
}
