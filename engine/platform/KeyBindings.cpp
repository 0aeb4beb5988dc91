/*
 * Keeps key codes in a table by action and slot, where an empty string means no key. setKey() asks
 * find() for a present holder before it writes, so a code sits in one slot at most and find() has
 * a single answer.
 */
#include "engine/platform/KeyBindings.h"

#include "engine/platform/KeyNames.h"

namespace engine {

namespace {

std::size_t index(KeyAction action) { return static_cast<std::size_t>(action); }

bool validSlot(int slot) { return slot >= 0 && slot < KeyBindings::kSlots; }

}  // namespace

const KeyBindings& KeyBindings::defaults() {
  static const KeyBindings bindings = [] {
    // Filled past setKey()'s checks, so the codes here must be known and distinct by themselves.
    KeyBindings b;
    b.keys_[index(KeyAction::Gas)] = {"ArrowUp", "KeyW"};
    b.keys_[index(KeyAction::Brake)] = {"ArrowDown", "KeyS"};
    b.keys_[index(KeyAction::LeanLeft)] = {"ArrowLeft", "KeyA"};
    b.keys_[index(KeyAction::LeanRight)] = {"ArrowRight", "KeyD"};
    b.keys_[index(KeyAction::Pause)] = {"KeyP", ""};
    return b;
  }();
  return bindings;
}

const std::string& KeyBindings::getKey(KeyAction action, int slot) const {
  static const std::string none;
  return validSlot(slot) ? keys_[index(action)][static_cast<std::size_t>(slot)] : none;
}

std::optional<KeyBindings::Use> KeyBindings::find(std::string_view code) const {
  // Free slots hold an empty string, so an empty code would otherwise match the first of them.
  if (code.empty()) return std::nullopt;
  for (KeyAction action : kAllActions)
    for (int slot = 0; slot < kSlots; ++slot)
      if (keys_[index(action)][static_cast<std::size_t>(slot)] == code) return Use{action, slot};
  return std::nullopt;
}

bool KeyBindings::setKey(KeyAction action, int slot, std::string_view code) {
  if (!validSlot(slot)) return false;
  if (!code.empty()) {
    if (isReserved(code) || !KeyNames::isKnown(code)) return false;
    const std::optional<Use> holder = find(code);
    // By default KeyW is Gas slot 1: Brake is refused it until that slot changes, while setting it
    // there again succeeds.
    if (holder && (holder->action != action || holder->slot != slot)) return false;
  }
  keys_[index(action)][static_cast<std::size_t>(slot)] = std::string(code);
  return true;
}

}  // namespace engine
