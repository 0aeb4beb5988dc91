#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "app/SessionPlayer.h"

// A player that plays a whole session of races by itself: from the start screen into a level,
// and after each race, at random (seeded), retry, the next track, the menu then a level, or the
// garage (perhaps another truck) then a level; in a race it may pause and resume, go to the
// background and back, or let the truck crash. After every step it checks what a player sees:
// a finish shows its results with the right rewards, a crash shows the crash panel, the bank grows
// by exactly the rewards, the player's file read back equals the progress in memory, and the
// node count and the heap stay flat. One line per race and one per broken rule go to `out`.
class AutomaticPlayer final {
public:
  AutomaticPlayer(SessionPlayer& session, KestroGameManager& manager, int races, unsigned seed, std::FILE* out);

  // Before each frame: decides and acts. While it returns true the frame runs in the background
  // (no frame is drawn, time passes).
  void beforeFrame(double time);
  // After each frame.
  void afterFrame(double time);
  bool isDone() const { return done_; }
  int getBrokenRules() const { return broken_; }
  int getRacesPlayed() const { return racesPlayed_; }
  // Scene-graph nodes under the running scene.
  static int countNodes();
  // The process's resident memory, in kB (0 where it cannot be read).
  static long residentKilobytes();
  // One line with the races played so far, the resident memory and the node count; printed at
  // the start, every `every` races and at the end.
  void reportMemory();
  void setMemoryReportInterval(int every) { reportEvery_ = every; }

private:
  enum class Incident { None, Pause, Background, Crash };
  struct Step {
    std::string role;  // a button role; "location?" and "level?" pick an open one when it is up
    double waitBefore = 0;
  };

  void planAfterRace(bool finished);
  void planIntoALevel();
  void startIncident(double time);
  // Through the pause column to a retry, or the end of the session after its last race.
  void leaveRace();
  bool runStep(double time);
  void checkRace(const SessionRace& race);
  void checkFileMatchesMemory(const char* moment);
  void checkFlat();
  void breakRule(const std::string& what);
  std::string pickOpen(const char* word, int first, int last);

  SessionPlayer& session_;
  KestroGameManager& manager_;
  int racesWanted_;
  std::mt19937 random_;
  std::FILE* out_;
  std::deque<Step> steps_;
  double stepSince_ = -1;
  std::optional<engine::Vec2> lastCentre_;
  Incident incident_ = Incident::None;
  double incidentAt_ = 0, incidentUntil_ = 0;
  bool incidentStarted_ = false, incidentEnded_ = false;
  bool raceEndSeen_ = false;
  double raceEndAt_ = 0, raceEndSeenAt_ = 0;
  double raceOpenedAt_ = 0;
  bool finishChecked_ = false;
  bool reportedNoResults_ = false, reportedNoPanel_ = false;
  int racesPlayed_ = 0;
  int broken_ = 0;
  bool done_ = false;
  long lastLoads_ = -1;
  std::map<std::string, int> firstNodeCount_;
  long long heapBaseline_ = 0;
  int reportEvery_ = 100;
  int lastRaceStartNodes_ = 0;
  bool reportedStart_ = false;
};
