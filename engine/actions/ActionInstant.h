/*
 * Gives zero-length actions the same step and update calls as timed ones, so that sequences and
 * spawns can mix both.
 */
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Happens at once: done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
  // The frame time does not matter: the end state is due at once.
  void step(float dt) override { update(1.0f); }
  bool isDone() const override { return true; }

protected:
  ActionInstant() : FiniteTimeAction(0.0f) {}
};

class CallFunc final : public ActionInstant {
public:
  static CallFunc* create(std::function<void()> callback);
  void update(float t) override;

private:
  explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
  std::function<void()> callback_;
};

}  // namespace engine
