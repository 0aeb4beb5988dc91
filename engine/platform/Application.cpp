/*
 * Keeps a pointer to the one live Application, set by its constructor and cleared by its
 * destructor, for getInstance() to return.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* instance = nullptr;
}

Application::Application() {
  ENGINE_ASSERT(instance == nullptr, "only one Application may exist at a time");
  instance = this;
}

Application::~Application() {
  if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

}  // namespace engine
