#pragma once

#include <httplib.h>

#include <memory>
#include <thread>

#include "BoardTestSupport.h"
#include "board/BoardHttpServer.h"
#include "board/BoardService.h"
#include "board/VerificationQueue.h"

namespace board::test {

// The service with the fake checker on a real socket on 127.0.0.1, on SQLite (the store suite
// covers PostgreSQL). It can be stopped and started again on the same port.
struct ServedBoard {
  explicit ServedBoard(BoardLimits limits = {}, BoardHttpOptions options = {})
      : options_(options),
        t(StoreKind::Sqlite),
        queue([] { return std::make_unique<FakeRunChecker>(); }, 1, 4, std::chrono::milliseconds(1000)),
        service(*t.store, queue, limits) {
    start(0);
  }
  ~ServedBoard() { stop(); }

  void start(int port) {
    server = std::make_unique<BoardHttpServer>(service, options_);
    EXPECT_TRUE(server->bind("127.0.0.1", port));
    thread = std::thread([this] { server->run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_connection_timeout(5);
    for (int i = 0; i < 500 && !client->Get("/health"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void stop() {
    if (!server) return;
    server->stop();
    thread.join();
    server.reset();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

  BoardHttpOptions options_;
  TestStore t;
  VerificationQueue queue;
  BoardService service;
  std::unique_ptr<BoardHttpServer> server;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

}  // namespace board::test
