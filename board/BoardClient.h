#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}

namespace board {

// Who posts: a board name and the key that makes it theirs, made once on the player's machine.
struct BoardIdentity {
  std::string name;
  std::string key;
  // A fresh random key (256 bits, URL-safe base64) and a name "Driver" and four digits.
  static BoardIdentity make();
};

// The game's side of a leaderboard service. Runs handed to submit() go into an outbox folder at
// once and are posted by a thread of the client's own, oldest first, so the caller never waits on
// the network; a run stays in the outbox until the board has taken or refused it, across restarts,
// and an unreachable or busy board is tried again later (5 s, doubling to 5 minutes). A refusal
// leaves a short notice for the game to show. Reading the board is BoardReader's.
class BoardClient {
public:
  BoardClient(std::string url, std::string outbox, BoardIdentity identity,
              std::chrono::milliseconds firstRetry = std::chrono::seconds(5));
  // Returns at once even in the middle of a post: the run stays in the outbox for next time.
  ~BoardClient();
  BoardClient(const BoardClient&) = delete;
  BoardClient& operator=(const BoardClient&) = delete;

  // Queues the run; false (with a log line) when the outbox cannot be written.
  bool submit(const std::string& runFile);
  // Notices since the last call, oldest first.
  std::vector<std::string> takeNotices();
  // Runs still waiting in the outbox.
  size_t pending() const;

  const BoardIdentity& getIdentity() const { return identity_; }

private:
  enum class Outcome { Taken, Refused, Later };
  Outcome post(const std::string& runFile, int& retryAfter);
  void work();

  std::string url_;
  std::string outbox_;
  BoardIdentity identity_;
  std::chrono::milliseconds firstRetry_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool submitted_ = false;
  std::vector<std::string> notices_;
  std::unique_ptr<httplib::Client> poster_;  // the thread's connection; stopped to end a post at once
  std::thread thread_;
};

}  // namespace board
