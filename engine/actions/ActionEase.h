#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Fast start, gentle end: the inner action sees t^(1/rate).
class EaseOut final : public ActionInterval {
public:
  static EaseOut* create(ActionInterval* action, float rate);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  EaseOut(ActionInterval* action, float rate);
  RefPtr<ActionInterval> inner_;
  float rate_;
};

}  // namespace engine
