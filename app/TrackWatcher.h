#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class PlayerTrack;

// `kestro --track FILE --watch`: looks at the track's files a few times a second and, when one
// changes, builds the track again and starts the race afresh. A track with problems is shown as
// a picture of the whole track with lint's findings numbered where their lines ran, over the race,
// until the file is mended. Lives on the running scene above the game.
class TrackWatcher : public engine::Node {
public:
  static constexpr float kCheckSeconds = 0.25f;

  static TrackWatcher* create(const std::string& file);
  // Adds a watcher to the running scene; it looks at the track as it stands now first.
  static TrackWatcher* attachToRunningScene(const std::string& file);
  // Lint's findings on a readable track, one line each ("script line 4: ..."); the game's check of
  // the player's own tracks too.
  static std::vector<std::string> problemsOf(const PlayerTrack& track);

  void update(float dt) override;
  // Reads the track, checks it and starts its race, or shows what is wrong. True when it raced.
  bool reload();
  // What the last reload found wrong, one line each; empty while the track races.
  const std::vector<std::string>& getProblems() const { return problems_; }
  bool isShowingProblems() const { return panel_ != nullptr; }
  int getReloadCount() const { return reloads_; }

private:
  bool init(const std::string& file);
  // Names, sizes and times of every file the track reads or could read: a change means a reload.
  std::string fingerprint() const;
  void showProblems(const PlayerTrack* track);
  void hideProblems();

  std::string file_;
  std::vector<std::string> watched_;
  std::string stamp_;
  float sinceCheck_ = 0;
  int reloads_ = 0;
  std::vector<std::string> problems_;
  engine::RefPtr<engine::Node> panel_;
};
