#pragma once

// The game manager's modes; loading a world by name is the only way to change them.
enum GameMode : int {
  GameModeNone = 0,
  GameModeMainMenu = 1,
  GameModeGarage = 2,
  GameModeSelectLocation = 3,
  GameModeRace = 4,
  GameModeCashBonusRace = 5,
};

// Both race modes run the race update, the timer and the truck's race rules.
constexpr bool isRaceMode(int mode) { return mode == GameModeRace || mode == GameModeCashBonusRace; }
