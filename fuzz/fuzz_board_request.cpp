// The board's request handling: method, path, query, address and body as a client may send them,
// against a store in memory. Lines of the input: method, path, query (a=b&c=d), address, then the body.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "board/BoardService.h"
#include "board/BoardStore.h"
#include "board/SqliteDatabase.h"
#include "board/VerificationQueue.h"
#include "engine/base/Log.h"

namespace {

// "WORLD TRUCK SECONDS" is a valid run; anything else is refused, as a tampered one would be.
class TextRunChecker final : public board::RunChecker {
public:
  board::RunVerdict verify(std::string_view runFile, std::chrono::milliseconds) override {
    board::RunVerdict verdict;
    char world[40] = {};
    const std::string text(runFile);
    if (std::sscanf(text.c_str(), "%32s %d %lf", world, &verdict.truck, &verdict.raceTime) != 3) {
      verdict.reason = "not a run";
      return verdict;
    }
    verdict.world = world;
    verdict.valid = verdict.finished = true;
    return verdict;
  }
};

struct Board {
  Board()
      : store([] { return std::make_unique<board::SqliteDatabase>(":memory:"); }, 1),
        queue([] { return std::make_unique<TextRunChecker>(); }, 1, 4, std::chrono::milliseconds(100)),
        service(store, queue, limits()) {}
  static board::BoardLimits limits() {
    board::BoardLimits l;
    l.postsPerKeyPerMinute = l.postsPerAddressPerMinute = 0;
    return l;
  }
  board::BoardStore store;
  board::VerificationQueue queue;
  board::BoardService service;
};

std::string line(std::string& rest) {
  const size_t end = rest.find('\n');
  std::string first = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Board* board = [] {
    engine::setLogLevel(engine::LogLevel::Error);
    return new Board;
  }();
  std::string rest(reinterpret_cast<const char*>(data), size);
  board::BoardRequest request;
  request.method = line(rest);
  request.path = line(rest);
  std::string query = line(rest);
  for (size_t start = 0; start <= query.size();) {
    const size_t amp = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, amp - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) request.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = amp + 1;
  }
  request.remoteAddress = line(rest);
  request.body = rest;
  const board::BoardResponse response = board->service.handle(request);
  if (response.status < 200 || response.status > 599) __builtin_trap();
  return 0;
}
