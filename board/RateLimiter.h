#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

// At most `perMinute` events per name in any one-minute window that starts with the name's first
// event (a fixed window per name). Memory stays bounded: names idle for a minute are dropped.
class RateLimiter {
public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

  // Counts the event and says whether it is within the limit; `retryAfter` gets the seconds until
  // the name's window ends when it is not. A limit of 0 or less lets everything through.
  bool allow(const std::string& name, Clock::time_point now, int* retryAfter = nullptr);
  bool allow(const std::string& name) { return allow(name, Clock::now()); }

private:
  struct Window {
    Clock::time_point start;
    int count = 0;
  };

  int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  Clock::time_point lastSweep_{};
};

}  // namespace board
