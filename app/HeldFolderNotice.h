#pragma once

#include "engine/platform/Application.h"

// What the window shows when another game holds the data folder: the game's notice on a dark
// backdrop, for as long as a notice shows; then the window closes and the game quits. Nothing of
// the player's is read or written.
class HeldFolderNotice final : public engine::Application {
public:
  static constexpr const char* kText = "Kestro is already running on this player's data; close it first";
  // At 60 frames a second: the notice's own time on screen and its fade.
  static int framesShown();

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};
