#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Per-frame updates and keyed timers, by target. Safe to (un)schedule from inside a callback:
// new entries start with the next update, removed ones never run again.
class Scheduler final {
public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // One update per frame, lower priority first, equal priorities in scheduling order.
  void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(void* target);
  // A timer fires after delay, then every interval (0: every frame), repeat more times.
  // Scheduling an existing key again changes its interval and keeps it running.
  void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;

  // Runs updates, then timers, for dt seconds (scaled by the time scale).
  void update(float dt);
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

private:
  struct UpdateEntry;
  struct Timer;
  struct TargetState {
    bool paused = false;
  };
  TargetState& stateFor(void* target, bool pausedIfNew);
  void purge();

  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
  std::vector<std::unique_ptr<Timer>> pendingTimers_;
  std::unordered_map<const void*, TargetState> targets_;
  float timeScale_ = 1.0f;
  bool updating_ = false;
  bool needsPurge_ = false;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace engine
