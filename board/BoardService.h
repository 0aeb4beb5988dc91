#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "board/RateLimiter.h"

namespace board {

class BoardStore;
class VerificationQueue;

// One request as the HTTP layer hands it over: the path decoded, without its query.
struct BoardRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  std::string body;
  std::string remoteAddress;
};

struct BoardResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  int retryAfter = 0;  // seconds, sent as Retry-After when set
};

struct BoardLimits {
  size_t maxRunBytes = 64 * 1024;
  size_t maxBodyBytes = 96 * 1024;  // a 64 KiB run in base64 and the rest of the JSON
  int postsPerKeyPerMinute = 10;
  int postsPerAddressPerMinute = 60;
  int maxTopEntries = 100;
};

// The board's API, apart from any socket so that tests and the fuzzer call it directly:
//   POST /runs                         {"player", "key", "run" (base64)} -> 201 with the run's id and rank
//   GET  /tracks/{world}/top?limit=N   the best run of each player, fastest first
//   GET  /tracks/{world}/rank?player=  one player's best and place
//   GET  /runs/{id}                    the run file itself
//   GET  /health                       the schema version, for scripts and balancers
// A run is stored only when it re-simulates to a finished race; the reply comes after the commit.
class BoardService {
public:
  using Now = std::function<int64_t()>;  // Unix seconds

  BoardService(BoardStore& store, VerificationQueue& queue, const BoardLimits& limits, Now now = {});

  BoardResponse handle(const BoardRequest& request);
  // Answers a request that could not be taken on at all (the server is at its connection limit).
  static BoardResponse busy();

private:
  BoardResponse postRun(const BoardRequest& request);
  BoardResponse top(const std::string& world, const BoardRequest& request);
  BoardResponse rank(const std::string& world, const BoardRequest& request);
  BoardResponse runFile(const std::string& id);

  BoardStore& store_;
  VerificationQueue& queue_;
  BoardLimits limits_;
  Now now_;
  RateLimiter perKey_;
  RateLimiter perAddress_;
};

}  // namespace board
