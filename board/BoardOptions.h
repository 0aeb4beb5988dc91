#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/BoardHttpServer.h"
#include "board/BoardService.h"

namespace board {

// kestro-board's command line.
struct BoardOptions {
  std::string db = "board.sqlite";
  std::string host = "127.0.0.1";
  int port = 8090;
  int workers = 0;  // verification processes; 0: half the cores
  int queue = 0;    // runs waiting for one; 0: four per worker
  int cpuBudgetMs = 2000;
  int connections = 8;  // database connections
  std::vector<std::string> assets;
  // The browser build's run checker (build/web/kestro-runcheck.js) and the Node that runs it;
  // without one, runs of the browser build are refused.
  std::string webVerifier;
  std::string node = "node";
  bool verifyWorker = false;  // the child side of the verification queue
  bool help = false;
  BoardLimits limits;
  BoardHttpOptions http;

  // Nothing, with the line printed, when the arguments do not make sense.
  static std::optional<BoardOptions> parse(const std::vector<std::string>& args);
  static const char* usage();
};

}  // namespace board
