#pragma once

namespace engine {

// The program's entry object. The backend calls these on the main thread.
class Application {
public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application, or null.
  static Application* getInstance();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // The program is about to quit (the window was closed): the last moment to keep anything.
  virtual void applicationWillTerminate() {}
};

}  // namespace engine
