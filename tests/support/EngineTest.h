/*
 * Gives each test a freshly reset director running an empty scene, and collects engine log lines
 * in logged for loggedContaining() to search.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/HeadlessDriver.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace kestro::test {

// A running scene on the headless driver, with log lines captured. Leaves the director clean.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    // Installed after the reset, so lines from that reset are not collected.
    previousLog_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    // The handler captures this fixture, so it must be replaced before the fixture dies.
    engine::setLogHandler(previousLog_);
  }
  bool loggedContaining(const std::string& text) const {
    for (const auto& line : logged)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  engine::HeadlessDriver driver;
  engine::Scene* scene = nullptr;
  std::vector<std::string> logged;

private:
  engine::LogHandler previousLog_;
};

}  // namespace kestro::test
