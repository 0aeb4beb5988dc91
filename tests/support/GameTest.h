#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "game/KestroGameManager.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace kestro::test {

// The whole game on a configuration the test writes into a temporary resource folder (searched
// first), with a fresh player in a temporary writable folder.
class GameTest : public EngineTest {
protected:
  // Writes the test's configuration into resources(); called before the game starts.
  virtual void writeConfiguration() = 0;
  // Folders searched after the test's own resources.
  virtual std::vector<std::string> moreSearchPaths() const { return {}; }

  void SetUp() override {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    std::vector<std::string> paths{resources_.path().string()};
    for (const auto& path : moreSearchPaths()) paths.push_back(path);
    files.setSearchPaths(paths);
    files.setWritablePath(writable_.path().string());
    writeConfiguration();
    scene->addChild(KestroGameManager::create());
    manager = KestroGameManager::getInstance();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_EQ(KestroGameManager::getInstance(), nullptr) << "the manager goes with its scene";
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
  }

  // A ground shape of four corners, ending at the third.
  static engine::Dictionary* boxShape(float width, float height, float bottom) {
    auto* shape = engine::Dictionary::create();
    auto* vectors = engine::Array::create();
    const std::string w = std::to_string(width), b = std::to_string(bottom), t = std::to_string(bottom + height);
    for (const std::string& v : {"0," + b, w + "," + b, w + "," + t, "0," + t})
      vectors->addObject(engine::String::create(v));
    shape->setObject(vectors, "vectors");
    shape->setObject(engine::String::create("2"), "segmentEndCoord");
    shape->setObject(engine::String::create("0"), "shapeDefaultOffsetY");
    shape->setObject(engine::String::create("0,0"), "spriteAnchorPoint");
    return shape;
  }

  const TempDir& resources() const { return resources_; }
  KestroGameManager* manager = nullptr;

private:
  TempDir resources_, writable_;
  std::vector<std::string> savedPaths_;
  std::string savedWritable_;
};

}  // namespace kestro::test
