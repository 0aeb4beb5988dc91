#pragma once

#include "engine/base/RefPtr.h"

namespace engine {
class Dictionary;
}

// The game's static content (vehicles, ground shapes, groups, level scripts) as one dictionary,
// loaded once from "kestro.aaa" or, failing that, "kestroUnencrypted.plist".
class GameConfigDataManager final {
public:
  static constexpr const char* kEncryptedFileName = "kestro.aaa";
  static constexpr const char* kPlainFileName = "kestroUnencrypted.plist";

  GameConfigDataManager() { loadData(); }
  GameConfigDataManager(const GameConfigDataManager&) = delete;
  GameConfigDataManager& operator=(const GameConfigDataManager&) = delete;

  // Does nothing once a dictionary is loaded.
  void loadData();
  engine::Dictionary* getGameConfigData() const { return data_.get(); }

private:
  engine::RefPtr<engine::Dictionary> data_;
};
