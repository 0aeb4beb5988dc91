/*
 * Counts requests per name in one-minute windows, each opened by a request of that name, under one
 * mutex.
 */
#include "board/RateLimiter.h"

namespace board {

namespace {
constexpr auto kWindow = std::chrono::minutes(1);
}

bool RateLimiter::allow(const std::string& name, Clock::time_point now, int* retryAfter) {
  if (perMinute_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ >= kWindow) {
    // Expired names are dropped so the map does not keep growing.
    std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= kWindow; });
    lastSweep_ = now;
  }
  Window& window = windows_[name];
  if (window.count == 0 || now - window.start >= kWindow) window = Window{now, 0};
  if (window.count >= perMinute_) {
    if (retryAfter) {
      // Rounded up: 12.3 s into the window, 47.7 s are left and the caller is told 48.
      const auto left = std::chrono::ceil<std::chrono::seconds>(window.start + kWindow - now).count();
      *retryAfter = static_cast<int>(std::max<int64_t>(left, 1));
    }
    return false;
  }
  ++window.count;
  return true;
}

}  // namespace board
