#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

class KestroGameManager;

// The desktop's check of a run the player asked to race (a leaderboard's entry): `kestro --verify`
// in a child process of its own, since a re-simulation is a whole game and this one is running.
// The frame never waits for it: the child is polled, and when it is done the game is told the
// run holds (and races it) or why not. One check at a time.
class OpponentRunCheck final {
public:
  // Becomes the manager's checker until it goes; `executable` is the kestro program to run.
  static std::unique_ptr<OpponentRunCheck> attach(KestroGameManager& manager,
                                                  std::string executable = "/proc/self/exe");
  ~OpponentRunCheck();
  OpponentRunCheck(const OpponentRunCheck&) = delete;
  OpponentRunCheck& operator=(const OpponentRunCheck&) = delete;

  // A check no child answers within this is given up (the child is stopped).
  static constexpr double kTimeoutSeconds = 30.0;

  // Starts the check; a run asked for while one is being checked is refused.
  void check(const std::string& runFile);
  bool isChecking() const { return child_ > 0; }
  // Looks at the child once; the game's scheduler calls it a few times a second.
  void poll();

private:
  OpponentRunCheck(KestroGameManager& manager, std::string executable);
  void finish(int status);
  void stopChild();

  KestroGameManager& manager_;
  std::string executable_;
  std::string folder_;  // the run, the child's answer and the ghost it draws
  pid_t child_ = -1;
  double startedAt_ = 0.0;
};
