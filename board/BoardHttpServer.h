#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace board {

class BoardService;

struct BoardHttpOptions {
  int threads = 16;                // connections served at once
  size_t waitingConnections = 64;  // accepted connections waiting for a thread; past it, 503 at once
  size_t maxBodyBytes = 96 * 1024;
  int readTimeoutSeconds = 5;
  std::string staticDir;  // when set, files under it are served too (the browser page)
};

// The board's API over HTTP (cpp-httplib): every method and path goes to BoardService, bodies past
// the limit are refused with 413 before they are read, and the connection queue is bounded.
class BoardHttpServer {
public:
  BoardHttpServer(BoardService& service, const BoardHttpOptions& options);
  ~BoardHttpServer();
  BoardHttpServer(const BoardHttpServer&) = delete;
  BoardHttpServer& operator=(const BoardHttpServer&) = delete;

  // Port 0 picks a free one. False (with a log line) when the address cannot be bound.
  bool bind(const std::string& host, int port);
  int port() const { return port_; }
  // Serves until stop(); false when it could not.
  bool run();
  void stop();

private:
  BoardService& service_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
};

}  // namespace board
