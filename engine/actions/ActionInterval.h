/*
 * Declares the actions that run over a length of time, built on one clock that turns elapsed
 * seconds into a fraction for update. Simple actions store an end or a delta when created and fill
 * in their start values when started, so one object can be run again. Composite actions hold
 * references to their inner actions and keep track of which are running. An inner action carries
 * its own target and progress, so it should not be shared between composites that run at the same
 * time.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {

// A finite action driven by elapsed time: after n frames of dt it stands at t = n dt / duration.
// At t = 1 every "to" action lands exactly on its end value.
class ActionInterval : public FiniteTimeAction {
public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  // Already true before the first step when the length is 0, so test it after stepping, as
  // ActionManager does.
  bool isDone() const override { return elapsed_ >= duration_; }
  // May exceed the duration by part of a frame; RepeatForever carries that excess into the next
  // run.
  double getElapsed() const { return elapsed_; }

protected:
  explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
  // A double, so that adding many small frame times loses less than it would in a float.
  double elapsed_ = 0.0;
};

class MoveBy : public ActionInterval {
public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
  Vec2 delta_;
  // The position the move counts from; it shifts when other code moves the node.
  Vec2 start_;
  // The position set by the last update, compared with the node's actual one to detect such
  // shifts.
  Vec2 previous_;
};

class MoveTo final : public ActionInterval {
public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}
  Vec2 end_;
  Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
  // Fixed at creation for ScaleTo, but worked out again at each start by ScaleBy.
  float endX_, endY_;
  float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy final : public ScaleTo {
public:
  static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
  static ScaleBy* create(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;

private:
  // The factors passed to ScaleTo only fill the end values until startWithTarget replaces them.
  ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy), factorX_(fx), factorY_(fy) {}
  float factorX_, factorY_;
};

class SkewTo : public ActionInterval {
public:
  static SkewTo* create(float duration, float skewX, float skewY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  SkewTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
  float endX_, endY_;
  float startX_ = 0, startY_ = 0;
};

class SkewBy final : public SkewTo {
public:
  static SkewBy* create(float duration, float deltaX, float deltaY);
  void startWithTarget(Node* target) override;

private:
  // As in ScaleBy, the deltas stand in as end values until the action starts.
  SkewBy(float duration, float dx, float dy) : SkewTo(duration, dx, dy), deltaX_(dx), deltaY_(dy) {}
  float deltaX_, deltaY_;
};

// Turns the short way round to the angle (degrees clockwise).
class RotateTo final : public ActionInterval {
public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
  float end_;
  // The start angle without whole turns, and the signed turn from it, within -180 to 180.
  float start_ = 0, diff_ = 0;
};

// Turns by the full signed angle, so 720 means two whole turns, where RotateTo would take the
// short way.
class RotateBy final : public ActionInterval {
public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
  float delta_;
  float start_ = 0;
};

class FadeTo : public ActionInterval {
public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
  std::uint8_t to_;
  // Replaced by the node's opacity at each start; 255 holds only until then.
  std::uint8_t from_ = 255;
};

// Fades from the opacity the node has at the start, so the node must be made transparent
// beforehand for a full fade.
class FadeIn final : public FadeTo {
public:
  static FadeIn* create(float duration);

private:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut final : public FadeTo {
public:
  static FadeOut* create(float duration);

private:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Has no update of its own: the inherited one does nothing and only the time passes.
class DelayTime final : public ActionInterval {
public:
  static DelayTime* create(float duration);

private:
  explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs its actions one after the other; instant ones fire when their turn passes.
class Sequence final : public ActionInterval {
public:
  static Sequence* create(std::vector<FiniteTimeAction*> actions);
  // Lets callers list actions as arguments; each pointer must convert to FiniteTimeAction, which
  // rules out RepeatForever.
  template <class... A>
  static Sequence* create(A*... actions) {
    return create(std::vector<FiniteTimeAction*>{actions...});
  }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  explicit Sequence(std::vector<FiniteTimeAction*> actions);
  // Holds a reference to each action, so they outlive the autorelease pool along with the
  // sequence.
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // End time of each action in seconds from the start of the sequence, never decreasing for
  // lengths of zero or more.
  std::vector<double> ends_;
  // Index of the first action not yet finished; equal to the number of actions once all are done.
  std::size_t current_ = 0;
  // Tells whether the current action has had its startWithTarget and so needs a stop.
  bool currentStarted_ = false;
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn final : public ActionInterval {
public:
  static Spawn* create(std::vector<FiniteTimeAction*> actions);
  template <class... A>
  static Spawn* create(A*... actions) {
    return create(std::vector<FiniteTimeAction*>{actions...});
  }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  explicit Spawn(std::vector<FiniteTimeAction*> actions);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // One flag per action, cleared at each start; a set flag means the action has ended and been
  // stopped.
  std::vector<bool> finished_;
};

// Runs the action `times` times; each run starts from where the last one ended.
class Repeat final : public ActionInterval {
public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  // Counts runs instead of time, so zero repeats are done at once.
  bool isDone() const override { return completed_ >= times_; }

private:
  Repeat(FiniteTimeAction* action, unsigned times);
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_;
  // Below times_, the inner action is started and running; at times_, it has been stopped.
  unsigned completed_ = 0;
};

// Derives from Action and not FiniteTimeAction because it has no length, so it cannot be put into
// a Sequence or Spawn.
class RepeatForever final : public Action {
public:
  static RepeatForever* create(ActionInterval* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  // Ends only when it is removed or stopped from outside.
  bool isDone() const override { return false; }

private:
  explicit RepeatForever(ActionInterval* action) : inner_(action) {}
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine
