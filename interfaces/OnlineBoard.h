#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One line of a track's leaderboard.
struct OnlineBoardEntry {
  int64_t rank = 0;
  std::string player;
  int truck = 0;
  double raceTime = 0.0;  // seconds
  int64_t runId = 0;
  std::string date;  // "YYYY-MM-DD"
};

// A track's page of a leaderboard service, as a screen shows it.
struct OnlineBoardPage {
  std::string world;
  // False when the board could not be reached or answered with something else than a list.
  bool reached = false;
  std::vector<OnlineBoardEntry> top;
  // The player's own line, when the player has a run on the track.
  std::optional<OnlineBoardEntry> own;
};

// A leaderboard service the menus read. A request returns at once; its answer comes later on the
// game's thread between frames, so a slow or stalled board never holds a frame. An answer may come
// after whoever asked has gone: the callback checks that it is still wanted.
class OnlineBoard {
public:
  using PageAnswer = std::function<void(const OnlineBoardPage& page)>;
  // The run file's bytes; nothing when the board could not give them.
  using RunAnswer = std::function<void(const std::optional<std::string>& runFile)>;

  // The name the player posts under.
  virtual std::string getPlayerName() const = 0;
  // The top ten of the track and the player's own line.
  virtual void fetchTrack(const std::string& world, PageAnswer done) = 0;
  virtual void fetchRun(int64_t runId, RunAnswer done) = 0;

protected:
  ~OnlineBoard() = default;
};
