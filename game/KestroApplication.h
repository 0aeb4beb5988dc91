#pragma once

#include "engine/platform/Application.h"

// The game's entry object: starts the game manager's scene and passes the life cycle on to it.
class KestroApplication final : public engine::Application {
public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
};
