#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

// One thing wrong with a world's script.
struct TrackFinding {
  std::string world;
  std::string where;  // "script line 12" or "group hills line 3", empty for the whole world
  std::string line;
  std::string message;
};

// Builds worlds of a configuration headless, to show them (dump) or check them (lint).
// Frames are checked against whatever frame lists are in the sprite-frame cache.
class TrackInspector {
public:
  explicit TrackInspector(engine::Dictionary* config);
  // Frames are checked only when some sheet was loaded.
  void setCheckFrames(bool check) { checkFrames_ = check; }

  // Every world of the configuration's "level" section, sorted.
  std::vector<std::string> worldNames() const;
  // The built world as one JSON object.
  std::string dump(const std::string& world);
  std::vector<TrackFinding> lint(const std::string& world);

  // Edit distance, for telling typos from comments.
  static int editDistance(const std::string& a, const std::string& b);

private:
  engine::RefPtr<engine::Dictionary> config_;
  bool checkFrames_ = true;
};
