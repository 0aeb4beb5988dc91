#pragma once

namespace engine {

// Seconds as a double. The race timer and the speedometer read time through this.
class Clock {
public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

// Monotonic wall time since the clock was made.
class SystemClock final : public Clock {
public:
  SystemClock();
  double now() const override;

private:
  double origin_;
};

// Time that moves only when told: the headless backend advances it by each frame's dt.
class ManualClock final : public Clock {
public:
  explicit ManualClock(double start = 0.0) : now_(start) {}
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }
  void set(double seconds) { now_ = seconds; }

private:
  double now_;
};

}  // namespace engine
