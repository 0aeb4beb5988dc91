#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/OnlineBoard.h"

namespace httplib {
class Client;
}

namespace board {

// The game's reads of a leaderboard service: a thread of its own asks the board, one request at a
// time, and the answers wait until the game's thread calls deliver(). A board that does not answer
// holds only that thread (its time-outs end the wait), never the frame.
class BoardReader final : public OnlineBoard {
public:
  BoardReader(std::string url, std::string playerName);
  // Returns at once even in the middle of a read.
  ~BoardReader();
  BoardReader(const BoardReader&) = delete;
  BoardReader& operator=(const BoardReader&) = delete;

  std::string getPlayerName() const override { return playerName_; }
  void fetchTrack(const std::string& world, PageAnswer done) override;
  void fetchRun(int64_t runId, RunAnswer done) override;

  // Hands the answers that came in to their owners; the game calls it once a frame.
  void deliver();

private:
  struct Request {
    std::string world;  // a track's page, or
    int64_t runId = 0;  // a run file
    PageAnswer page;
    RunAnswer run;
  };
  struct Answer {
    Request request;
    OnlineBoardPage page;
    std::optional<std::string> runFile;
  };
  void work();
  OnlineBoardPage readPage(const std::string& world);
  std::optional<std::string> readRun(int64_t runId);

  std::string playerName_;
  std::unique_ptr<httplib::Client> client_;  // the thread's connection; stopped to end a read at once
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<Request> requests_;
  std::vector<Answer> answers_;
  std::thread thread_;
};

}  // namespace board
