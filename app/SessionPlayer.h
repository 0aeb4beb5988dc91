#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "game/KestroGameManager.h"

namespace engine {
class Application;
class HeadlessDriver;
}  // namespace engine
class KestroUserInput;

// What one race of the session came to, as the player saw it.
struct SessionRace {
  std::string world;
  int truck = 0;
  bool finished = false;
  bool crashed = false;
  double raceTime = 0;  // the finish time, or the track time when the race was left
  long long cashEarned = 0;
  bool resultsShown = false;
  bool crashPanelShown = false;
  std::optional<double> bestTime;   // the stored best after the race, seconds
  std::optional<double> ghostTime;  // the finish time of the player's kept ghost after the race

  // For the checks of the automatic player.
  bool cashBonus = false;
  long long bankBefore = 0;
  long long bankAfter = 0;
  double bestBefore = std::numeric_limits<double>::infinity();  // the stored best when the race began, seconds
  long long flips = 0;                                          // front and back flips of the race
  long long levelCashBonus = 0;
  int framesFinishedWithoutResults = 0;
  int framesCrashedWithoutPanel = 0;
  KestroRaceState state;  // the race's own state in its last frame
};

// Plays the game through the same touch path as a player: taps on the buttons shown (by role),
// taps at points, the application's background and foreground, and the autopilot's fingers;
// follows every race of the process and tells how each one went.
//
// Roles: play, garage, options, home, back, menu, location N (0-2), level N (0-9), truck N (1-8),
// buy (the truck shown in the garage, which is the player's once the bank reaches its price),
// retry, next, pause, resume.
class SessionPlayer final {
public:
  SessionPlayer(engine::HeadlessDriver& driver, engine::Application& app, KestroGameManager& manager);

  // A tap in the middle of the button with that role, when one is on screen; otherwise nothing is
  // touched and `problem` says why.
  bool tap(const std::string& role, std::string& problem);
  // Where the button with that role is, in window points, when one is visible on screen.
  std::optional<engine::Vec2> findButton(const std::string& role, std::string& problem) const;
  // Whether that button is on screen and takes presses.
  bool isButtonReady(const std::string& role) const;
  void tapAt(engine::Vec2 point);
  void background();
  void foreground();
  bool isInBackground() const { return inBackground_; }

  // The autopilot holds the gas from the green light on and balances by tilt, in every race; off
  // the race it lets go. Call before each frame.
  void setAutopilot(bool on) { autopilot_ = on; }
  // Whether the autopilot also balances by tilt (on by default) or only holds the gas.
  void setAutopilotBalances(bool balances) { balances_ = balances; }
  // A fixed accelerometer reading instead of the balancing one (nothing: balance), to let the
  // truck flip and crash as a careless player would.
  void setAutopilotTilt(std::optional<double> reading) { fixedTilt_ = reading; }
  void driveBeforeFrame();
  // Call after each frame: follows the races.
  void observeFrame();
  // Closes the race under way, if any (at the end of the run).
  void finish();

  const std::vector<SessionRace>& getRaces() const { return races_; }
  // Races closed since the last call.
  std::vector<SessionRace> takeClosedRaces();
  bool isRaceOpen() const { return open_; }
  const SessionRace& getOpenRace() const { return current_; }
  // The "races" array of the summary.
  std::string racesJson() const;

private:
  void closeRace();
  void releaseGas();

  engine::HeadlessDriver& driver_;
  engine::Application& app_;
  KestroGameManager& manager_;
  KestroUserInput* input_;
  std::vector<SessionRace> races_;
  std::size_t reported_ = 0;
  SessionRace current_;
  bool open_ = false;
  long seenLoads_ = -1;
  bool autopilot_ = false;
  bool gasHeld_ = false;
  bool balances_ = true;
  std::optional<double> fixedTilt_;
  bool inBackground_ = false;
};
