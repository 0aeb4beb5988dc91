#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager calls step() once per frame.
class Action : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  // Sets the state for normalised time t in [0, 1].
  virtual void update(float t) {}
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

protected:
  Action() = default;
  Node* target_ = nullptr;

private:
  int tag_ = kInvalidTag;
};

// An action with a length in seconds, which sequences and spawns can compose.
class FiniteTimeAction : public Action {
public:
  float getDuration() const { return duration_; }

protected:
  explicit FiniteTimeAction(float duration) : duration_(duration) {}
  float duration_;
};

}  // namespace engine
