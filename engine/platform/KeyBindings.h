#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the player's keys do in a race. Each action has two keys (either may be none).
enum class KeyAction { Gas, Brake, LeanLeft, LeanRight, Pause };

// The keys bound to the race's actions, by KeyNames code. Escape is not among them: it is the
// back key everywhere.
class KeyBindings final {
public:
  static constexpr int kActions = 5;
  static constexpr int kSlots = 2;
  static constexpr std::array<KeyAction, kActions> kAllActions = {KeyAction::Gas, KeyAction::Brake, KeyAction::LeanLeft,
                                                                  KeyAction::LeanRight, KeyAction::Pause};

  struct Use {
    KeyAction action;
    int slot;
  };

  // Up/W gas, Down/S brake, Left/A and Right/D lean, P pause.
  static const KeyBindings& defaults();
  // The key that can never be bound.
  static bool isReserved(std::string_view code) { return code == "Escape"; }

  // Empty when the slot has no key.
  const std::string& getKey(KeyAction action, int slot) const;
  std::optional<Use> find(std::string_view code) const;
  // Binds a known key that no other slot holds (it may be the one already in this slot); false
  // and nothing changed otherwise. An empty code clears the slot.
  bool setKey(KeyAction action, int slot, std::string_view code);

  bool operator==(const KeyBindings&) const = default;

private:
  std::array<std::array<std::string, kSlots>, kActions> keys_;
};

}  // namespace engine
