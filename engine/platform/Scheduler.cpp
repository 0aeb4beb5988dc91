/*
 * Runs per-frame callbacks and timers for targets that share one pause state each. While update()
 * walks the lists, new entries wait in the pending lists and removals only set a flag, so neither
 * the walk nor a running callback loses its entry. Once the walk is over, update() merges the
 * pending entries and purge() destroys the flagged ones. Outside update(), additions go straight
 * into the live lists and removals purge at once.
 */
#include "engine/platform/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::UpdateEntry {
  void* target;
  int priority;
  std::uint64_t sequence;
  Callback callback;
  bool removed = false;
};

struct Scheduler::Timer {
  void* target;
  std::string key;
  Callback callback;
  float interval;
  unsigned repeat;  // further firings after the first; kRepeatForever for ever
  float delay;
  bool useDelay;
  double elapsed = 0.0;  // double so that many short frames add up to the interval exactly enough
  unsigned timesExecuted = 0;
  bool removed = false;

  bool runsForever() const { return repeat == kRepeatForever; }
  // The first firing is not a repeat: repeat 0 is exhausted after one firing, repeat 2 after
  // three.
  bool exhausted() const { return !runsForever() && timesExecuted > repeat; }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The paused argument counts only for a target not yet known. Scheduling more work on a paused
// target therefore does not resume it.
Scheduler::TargetState& Scheduler::stateFor(void* target, bool pausedIfNew) {
  auto [it, inserted] = targets_.try_emplace(target);
  if (inserted) it->second.paused = pausedIfNew;
  return it->second;
}

// Replaces an earlier update of the same target, so a target has at most one live update.
void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
  unscheduleUpdate(target);
  stateFor(target, paused);
  auto entry = std::make_unique<UpdateEntry>(UpdateEntry{target, priority, nextSequence_++, std::move(callback)});
  if (updating_) {
    pendingUpdates_.push_back(std::move(entry));
    return;
  }
  // upper_bound inserts behind equal priorities: a new 0 among 0, 0, 5 goes to index 2.
  auto at = std::upper_bound(updates_.begin(), updates_.end(), entry,
                             [](const auto& a, const auto& b) { return a->priority < b->priority; });
  updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto* list : {&updates_, &pendingUpdates_})
    for (auto& entry : *list)
      if (entry->target == target && !entry->removed) {
        // Flagged, not erased, because a callback may unschedule itself and erasing would destroy
        // the function while it runs.
        entry->removed = true;
        needsPurge_ = true;
      }
  if (!updating_) purge();
}

// For a key already live, the new callback, repeat and delay are dropped. With no delay, the first
// firing comes one full interval after the start.
void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
  stateFor(target, paused);
  for (auto* list : {&timers_, &pendingTimers_})
    for (auto& timer : *list)
      if (!timer->removed && timer->target == target && timer->key == key) {
        timer->interval = interval;  // re-scheduling a running key only changes its interval
        return;
      }
  auto timer = std::make_unique<Timer>(Timer{target, key, std::move(callback), interval, repeat, delay, delay > 0.0f});
  (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
  for (auto* list : {&timers_, &pendingTimers_})
    for (auto& timer : *list)
      if (!timer->removed && timer->target == target && timer->key == key) {
        timer->removed = true;
        needsPurge_ = true;
      }
  if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (auto* list : {&timers_, &pendingTimers_})
    for (auto& timer : *list)
      if (timer->target == target) {
        timer->removed = true;
        needsPurge_ = true;
      }
  // Called after the timers are flagged, because outside update() its purge() then erases them
  // too.
  unscheduleUpdate(target);
  // The pause state goes as well, so a later schedule starts from its own paused argument.
  targets_.erase(target);
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&timers_, &pendingTimers_})
    for (auto& timer : *list) timer->removed = true;
  for (auto* list : {&updates_, &pendingUpdates_})
    for (auto& entry : *list) entry->removed = true;
  needsPurge_ = true;
  targets_.clear();
  if (!updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  for (const auto* list : {&timers_, &pendingTimers_})
    for (const auto& timer : *list)
      if (!timer->removed && timer->target == target && timer->key == key) return true;
  return false;
}

// Creates the state for an unknown target, so a target can be paused before anything is scheduled
// on it.
void Scheduler::pauseTarget(void* target) { stateFor(target, true).paused = true; }

void Scheduler::resumeTarget(void* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  auto it = targets_.find(target);
  return it != targets_.end() && it->second.paused;
}

// Intervals and delays run in scaled time. The lists do not grow during the loops, and flags are
// tested when an entry is reached, so one callback can stop a later one in the same frame.
void Scheduler::update(float dt) {
  dt *= timeScale_;
  updating_ = true;

  for (std::size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry& entry = *updates_[i];
    if (entry.removed || isTargetPaused(entry.target)) continue;
    entry.callback(dt);
  }

  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer* timer = timers_[i].get();
    if (timer->removed || isTargetPaused(timer->target)) continue;
    // Reached only by unpaused timers, so time spent paused is not made up.
    timer->elapsed += dt;
    if (timer->useDelay) {
      if (timer->elapsed < timer->delay) continue;
      // The surplus counts towards the first interval: delay 1, interval 0.5 and elapsed 1.2 fire
      // once and leave 0.2.
      timer->elapsed -= timer->delay;
      timer->useDelay = false;
      ++timer->timesExecuted;
      timer->callback(timer->delay);
      // The callback may have unscheduled its own timer; the object still exists because purging
      // waits.
      if (timer->removed) continue;
      if (timer->exhausted()) {
        timer->removed = needsPurge_ = true;
        continue;
      }
    }
    // Zero interval: once per frame with the frame's time. Otherwise catch up on whole intervals.
    const double interval = timer->interval > 0.0f ? timer->interval : timer->elapsed;
    // Interval 0.25 with elapsed 0.6 fires twice and leaves 0.1 for later frames.
    while (timer->elapsed >= interval) {
      timer->elapsed -= interval;
      ++timer->timesExecuted;
      timer->callback(static_cast<float>(interval));
      if (timer->removed) break;
      if (timer->exhausted()) {
        timer->removed = needsPurge_ = true;
        break;
      }
      // One firing per frame. Without this break, a frame of zero time would loop for ever, since
      // 0 >= 0 stays true.
      if (timer->interval <= 0.0f) {
        timer->elapsed = 0.0;
        break;
      }
    }
  }

  updating_ = false;
  // Entries made during this update start with the next one.
  for (auto& entry : pendingUpdates_) {
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry,
                               [](const auto& a, const auto& b) { return a->priority < b->priority; });
    updates_.insert(at, std::move(entry));
  }
  // The moves leave null pointers behind, which purge() would dereference, so both pending lists
  // are emptied first.
  pendingUpdates_.clear();
  for (auto& timer : pendingTimers_) timers_.push_back(std::move(timer));
  pendingTimers_.clear();
  purge();
}

// Destroys callbacks, so it must not run while update() is walking the lists.
void Scheduler::purge() {
  if (!needsPurge_) return;
  std::erase_if(updates_, [](const auto& e) { return e->removed; });
  std::erase_if(timers_, [](const auto& t) { return t->removed; });
  std::erase_if(pendingUpdates_, [](const auto& e) { return e->removed; });
  std::erase_if(pendingTimers_, [](const auto& t) { return t->removed; });
  needsPurge_ = false;
}

}  // namespace engine
