/*
 * Drives the timed actions: step adds up frame time, turns it into a fraction from 0 to 1 and
 * passes it to update, which changes the node. Start values are read in startWithTarget, so that
 * call must come before the first update, and an action started again works from the node's state
 * at that moment. Sequence, Spawn, Repeat and EaseOut drive their inner actions through update
 * alone, while RepeatForever calls its inner action's step. stop clears target_, so code that goes
 * on after a callback has to check it again.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action) {
  // The caller gets an action it does not own and must retain it, or hand it to a holder that
  // does, to keep it.
  action->autorelease();
  return action;
}

// The end value is returned as it is, because from + (to - from) can miss it by a float rounding
// error.
float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

}  // namespace

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  // A zero length goes straight to 1 and avoids the division. The clamp absorbs the last frame's
  // overshoot: 1.1 s into a 1 s action still gives 1.
  const double t = duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
  update(static_cast<float>(t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

// With delta 10 from x = 0, the node stands at 5 at t = 0.5. If other code then shifts it to 8,
// the next call moves start_ to 3 and the action ends at 13.
void MoveBy::update(float t) {
  if (!target_) return;
  // Others may move the node meanwhile; their moves add to ours.
  start_ += target_->getPosition() - previous_;
  const Vec2 position = t >= 1.0f ? start_ + delta_ : start_ + delta_ * t;
  target_->setPosition(position);
  // Must be the position just set; otherwise the next call would count this action's own move as
  // someone else's.
  previous_ = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

// Sets absolute positions, so moves made by others in the meantime are overwritten, unlike in
// MoveBy.
void MoveTo::update(float t) {
  if (target_) target_->setPosition({lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)});
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return autoreleased(new ScaleBy(duration, factorX, factorY));
}

// The base call has to come first, since it reads the start scale. The end is worked out anew at
// each start: factor 1.5 on scale 2 ends at 3, and a second run ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  return autoreleased(new SkewTo(duration, skewX, skewY));
}

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
  if (!target_) return;
  target_->setSkewX(lerp(startX_, endX_, t));
  target_->setSkewY(lerp(startY_, endY_, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
  return autoreleased(new SkewBy(duration, deltaX, deltaY));
}

// As in ScaleBy, the end depends on the start values that the base call reads, so repeated runs
// add up.
void SkewBy::startWithTarget(Node* target) {
  SkewTo::startWithTarget(target);
  endX_ = startX_ + deltaX_;
  endY_ = startY_ + deltaY_;
}

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Drops whole turns, so 725 becomes 5; the sign stays, so -30 remains -30.
  start_ = std::fmod(target->getRotation(), 360.0f);
  // From 350 to 10 the difference is -340, which becomes +20: the node turns on to 370, the same
  // heading as 10. A difference of exactly 180 or -180 keeps its direction.
  diff_ = std::fmod(end_ - start_, 360.0f);
  if (diff_ > 180.0f) diff_ -= 360.0f;
  if (diff_ < -180.0f) diff_ += 360.0f;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(t >= 1.0f ? start_ + diff_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(t >= 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  // Rounds rather than truncates: halfway from 255 to 0 is 127.5, which is set as 128.
  if (target_) target_->setOpacity(static_cast<std::uint8_t>(std::lround(lerp(from_, to_, t))));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

// Keeps the running total after each action, so lengths 1, 0 and 2 give ends_ of 1, 1 and 3. An
// instant action shares its end with the one before it.
Sequence::Sequence(std::vector<FiniteTimeAction*> actions) : ActionInterval(0.0f) {
  double end = 0.0;
  for (FiniteTimeAction* action : actions) {
    ENGINE_ASSERT(action, "Sequence with a null action");
    actions_.emplace_back(action);
    end += action->getDuration();
    ends_.push_back(end);
  }
  duration_ = static_cast<float>(end);
}

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
  return autoreleased(new Sequence(std::move(actions)));
}

// No inner action starts here. Each waits for its turn in update, so that it reads the state its
// predecessor left behind.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the current action can be running: earlier ones were stopped in update and later ones
  // have not started.
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  if (!target_) return;
  const double time = t >= 1.0f ? duration_ : static_cast<double>(t) * duration_;
  // Actions whose span ends at or before now are finished, each exactly once.
  std::size_t passed = 0;
  while (passed < actions_.size() && !(time < ends_[passed])) ++passed;
  // A long frame may pass several actions. With lengths 1, 0 and 2, a first update at 1.5 s runs
  // the first two to their end, in order. target_ is tested each time because a callback may stop
  // this sequence.
  while (current_ < passed && target_) {
    FiniteTimeAction* action = actions_[current_].get();
    // An action skipped over within one frame still needs its start values before it is sent to
    // its end.
    if (!currentStarted_) action->startWithTarget(target_);
    action->update(1.0f);
    action->stop();
    currentStarted_ = false;
    ++current_;
  }
  if (current_ >= actions_.size() || !target_) return;
  FiniteTimeAction* action = actions_[current_].get();
  if (!currentStarted_) {
    action->startWithTarget(target_);
    currentStarted_ = true;
  }
  // Converts to the action's own fraction: 1.5 s into lengths 1, 0 and 2 is (1.5 - 1) / 2 = 0.25
  // of the third.
  const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
  const double span = action->getDuration();
  action->update(static_cast<float>(span > 0.0 ? std::clamp((time - begin) / span, 0.0, 1.0) : 1.0));
}

Spawn::Spawn(std::vector<FiniteTimeAction*> actions) : ActionInterval(0.0f) {
  float longest = 0.0f;
  for (FiniteTimeAction* action : actions) {
    ENGINE_ASSERT(action, "Spawn with a null action");
    actions_.emplace_back(action);
    longest = std::max(longest, action->getDuration());
  }
  duration_ = longest;
  finished_.assign(actions_.size(), false);
}

Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) { return autoreleased(new Spawn(std::move(actions))); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // All start together, so their start values are read before any of them has changed the node
  // through update.
  for (auto& action : actions_) action->startWithTarget(target);
  finished_.assign(actions_.size(), false);
}

void Spawn::stop() {
  // Finished actions were already stopped in update and must not be stopped twice.
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const double time = t >= 1.0f ? duration_ : static_cast<double>(t) * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i] || !target_) continue;
    const double span = actions_[i]->getDuration();
    // Shorter actions reach their end early: with lengths 1 and 2 at 1.5 s, the first gets 1 and
    // the second 0.75. Instant ones fire on the first update.
    const double local = span > 0.0 ? std::min(1.0, time / span) : 1.0;
    actions_[i]->update(static_cast<float>(local));
    if (local >= 1.0) {
      // Set before the stop call, so later updates and Spawn::stop pass this action by.
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  ENGINE_ASSERT(action, "Repeat of a null action");
  return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  // With zero repeats the inner action is never started, and stop leaves it alone by the same
  // count.
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (completed_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  if (!target_ || completed_ >= times_) return;
  const double span = inner_->getDuration();
  const double time = t >= 1.0f ? duration_ : static_cast<double>(t) * duration_;
  // Counts the runs that should be over by now: a 1 s action at 2.5 s gives 2. An inner action
  // without length has all its runs due at once.
  const unsigned due =
      t >= 1.0f || span <= 0.0 ? times_ : std::min<unsigned>(times_, static_cast<unsigned>(time / span));
  while (completed_ < due && target_) {
    inner_->update(1.0f);
    inner_->stop();
    // A new start makes the inner action read the node again, so a MoveBy goes on from where it
    // ended. After the last run it stays stopped.
    if (++completed_ < times_) inner_->startWithTarget(target_);
  }
  // Runs still left here mean that span is above zero, because a zero span makes all of them due.
  if (completed_ < times_ && target_) inner_->update(static_cast<float>((time - completed_ * span) / span));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  ENGINE_ASSERT(action, "RepeatForever of a null action");
  return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  inner_->step(dt);
  // Carry the time past the end into the next run so the rhythm does not drift.
  while (inner_->isDone() && target_ && inner_->getDuration() > 0.0f) {
    // Read before the restart, which sets the elapsed time to 0. A 1 s action stepped by 2.5 s
    // loops with 1.5 and then 0.5 left over. Inner actions of zero length stay out of this loop,
    // which would never end for them.
    const double over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    inner_->step(static_cast<float>(over));
  }
}

EaseOut::EaseOut(ActionInterval* action, float rate)
    : ActionInterval(action->getDuration()), inner_(action), rate_(rate) {}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  ENGINE_ASSERT(action, "EaseOut of a null action");
  return autoreleased(new EaseOut(action, rate));
}

void EaseOut::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The inner action needs its start values, but its own clock stays at 0, since only update is
  // called on it.
  inner_->startWithTarget(target);
}

void EaseOut::stop() {
  inner_->stop();
  ActionInterval::stop();
}

// With rate 2, a quarter of the time gives pow(0.25, 0.5) = 0.5, half of the way. The end is
// passed as exactly 1.
void EaseOut::update(float t) { inner_->update(t >= 1.0f ? 1.0f : std::pow(t, 1.0f / rate_)); }

CallFunc* CallFunc::create(std::function<void()> callback) { return autoreleased(new CallFunc(std::move(callback))); }

void CallFunc::update(float t) {
  // Calling an empty std::function would throw, so an empty callback does nothing.
  if (callback_) callback_();
}

}  // namespace engine
