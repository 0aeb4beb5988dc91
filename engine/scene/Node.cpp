/*
 * Keeps the scene tree. Parents own their children through counted references and children point
 * back with a plain pointer, while opacity, colour, drawing and life-cycle calls travel down from
 * parent to child. Transform setters just mark the local matrix stale; it is rebuilt when next
 * asked for, and visit multiplies it onto the parent's matrix. Actions, schedules and event
 * listeners live in the director's services, keyed by the node, so entering, leaving and cleanup
 * must tell those services what has changed.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/platform/Scheduler.h"

namespace engine {
namespace {

// Global arrival counter: equal z-orders draw in the order the children were added.
std::uint64_t nextArrival = 0;

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

Node* Node::create() {
  auto* node = new Node();
  return autoreleaseIfInitialised(node, node->init());
}

Node::Node() = default;

Node::~Node() {
  // Whatever still refers to us by address must forget us before the memory goes.
  Director& director = Director::getInstance();
  director.getScheduler().unscheduleAllForTarget(this);
  director.getEventDispatcher().removeEventListenersForTarget(this);
  // A child can outlive this node if something else holds a reference to it, and its plain parent
  // pointer would then dangle.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Node::markTransformDirty() {
  transformDirty_ = true;
  ++transformVersion_;
}

void Node::setPosition(const Vec2& position) {
  if (position_ == position) return;
  position_ = position;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (anchorPoint_ == anchor) return;
  anchorPoint_ = anchor;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignoreAnchorPointForPosition_ == ignore) return;
  ignoreAnchorPointForPosition_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  if (contentSize_ == size) return;
  contentSize_ = size;
  // The cached matrix includes the anchor in points, which scales with the size: at anchor x 0.5,
  // widening from 100 to 200 moves the offset from 50 to 100.
  markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
  if (scaleX_ == scaleX) return;
  scaleX_ = scaleX;
  markTransformDirty();
}

void Node::setScaleY(float scaleY) {
  if (scaleY_ == scaleY) return;
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setRotation(float degreesClockwise) {
  if (rotation_ == degreesClockwise) return;
  rotation_ = degreesClockwise;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  if (skewX_ == degrees) return;
  skewX_ = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  if (skewY_ == degrees) return;
  skewY_ = degrees;
  markTransformDirty();
}

// Rebuilds the matrix if a setter has marked it stale and otherwise returns the cache. With size
// 100 by 50, anchor (0.5, 0.5) and position (200, 100), the anchor is (50, 25) in points and the
// node's corner (0, 0) lands at (150, 75); at scale 2 it lands at (100, 50).
const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return transform_;
  // parent <- translate(position) * rotate * scale * skew * translate(-anchor) <- node
  const Vec2 anchor = getAnchorPointInPoints();
  Vec2 origin = position_;
  // Offsets the final translate(-anchor), so an unscaled, unrotated node has its origin at the
  // position, while rotation and scale still pivot on the anchor.
  if (ignoreAnchorPointForPosition_) origin += anchor;
  AffineTransform t = AffineTransform::translation(origin.x, origin.y);
  if (rotation_ != 0.0f) t = t * AffineTransform::rotationClockwise(rotation_);
  t = t * AffineTransform::scale(scaleX_, scaleY_);
  if (skewX_ != 0.0f || skewY_ != 0.0f) {
    const AffineTransform skew{
        1.0f, std::tan(skewY_ * kDegreesToRadians), std::tan(skewX_ * kDegreesToRadians), 1.0f, 0, 0};
    t = t * skew;
  }
  if (anchor.x != 0.0f || anchor.y != 0.0f) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
  transform_ = t;
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor's matrix goes on the left, since points pass through the nearest parent first.
  // With zero anchors and no rotation or scale, a node at (5, 0) in a parent at (10, 0) has its
  // origin at (15, 0).
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::setOpacity(std::uint8_t opacity) {
  realOpacity_ = opacity;
  std::uint8_t parentOpacity = 255;
  if (parent_ && parent_->isCascadeOpacityEnabled()) parentOpacity = parent_->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  // Integer arithmetic, rounded down: 128 under a parent at 128 gives 16384 / 255 = 64. The
  // requested value stays in realOpacity_, so repeated updates don't compound.
  displayedOpacity_ = static_cast<std::uint8_t>(realOpacity_ * parentOpacity / 255);
  if (cascadeOpacity_)
    for (auto& child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
  realColor_ = color;
  Color3B parentColor = Color3B::white();
  if (parent_ && parent_->isCascadeColorEnabled()) parentColor = parent_->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_ = {static_cast<std::uint8_t>(realColor_.r * parentColor.r / 255),
                     static_cast<std::uint8_t>(realColor_.g * parentColor.g / 255),
                     static_cast<std::uint8_t>(realColor_.b * parentColor.b / 255)};
  if (cascadeColor_)
    for (auto& child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // Switching off must pass 255 down, or the children would keep the old value multiplied in.
  // updateDisplayedOpacity can't do this, as it doesn't reach the children once the flag is off.
  for (auto& child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  for (auto& child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

// Keeps the child's present z-order and calls the virtual two-argument form, so an override of
// that form is used here. The tag and name forms go straight to insertChild and bypass it.
void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  insertChild(child, localZOrder);
  if (child) child->setTag(tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  insertChild(child, localZOrder);
  if (child) child->setName(name);
}

void Node::insertChild(Node* child, int localZOrder) {
  ENGINE_ASSERT(child, "addChild with a null child");
  ENGINE_ASSERT(child->parent_ == nullptr, "addChild of a node that already has a parent");
  ENGINE_ASSERT(child != this, "a node cannot be its own child");
  if (!child || child->parent_ || child == this) return;
  children_.emplace_back(child);
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextArrival++;
  child->parent_ = this;
  reorderChildDirty_ = true;
  // Inherited opacity and colour are applied before onEnter, so the child enters with its
  // displayed values current.
  if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
  if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& child : children_)
    if (child->tag_ == tag) return child.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

// Exit comes before cleanup, and parent_ is cleared last so that both can still use getParent().
// The caller must hold a reference to the child and take it out of children_ itself.
void Node::detachChild(Node* child, bool cleanup) {
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  RefPtr<Node> keepAlive = *it;  // the child may hold the last reference to itself through us
  detachChild(child, cleanup);
  // Searched again because onExit and cleanup are virtual and may have changed children_, which
  // can invalidate the first iterator.
  children_.erase(
      std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) { return c.get() == child; }));
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  std::vector<RefPtr<Node>> removed;
  // Emptying the list first lets the callbacks add children without disturbing this loop; the
  // local vector keeps the old ones alive until it ends.
  removed.swap(children_);
  for (auto& child : removed) detachChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  // A fresh arrival number places the child after its equals, even at an unchanged z: if a and b
  // share z 0 with arrivals 0 and 1, reordering a gives it 2 and the order becomes b, a.
  child->orderOfArrival_ = nextArrival++;
  reorderChildDirty_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::sortAllChildren() {
  if (!reorderChildDirty_) return;
  // Sorts by z, then by arrival: z 0, -1, 0 with arrivals 4, 5, 6 ends up as arrivals 5, 4, 6.
  // Waiting until here lets many changes share one sort.
  std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderChildDirty_ = false;
}

void Node::onEnter() {
  // Set before the children enter: a child added during the loop then enters through insertChild,
  // and the running_ test below keeps it from entering twice.
  running_ = true;
  // Children may add or remove siblings in onEnter; walk a stable snapshot by index.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    RefPtr<Node> child = children_[i];
    if (!child->running_) child->onEnter();
  }
  resume();
}

void Node::onExit() {
  // Pausing holds this node's schedules, actions and listeners but removes none of them, so a
  // later onEnter can resume them; removal is left to cleanup.
  pause();
  running_ = false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    RefPtr<Node> child = children_[i];
    if (child->running_) child->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
  // A hidden node skips its whole subtree and leaves lastVisitTransform_ at its former value.
  if (!visible_) return;
  lastVisitTransform_ = parentTransform * getNodeToParentTransform();
  sortAllChildren();
  std::size_t i = 0;
  // Needs the sorted list, as it stops at the first child with a z of 0 or more: with z -1, 0 and
  // 2, the first child draws, then this node, then the other two.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, lastVisitTransform_);
  draw(renderer, lastVisitTransform_);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, lastVisitTransform_);
}

Action* Node::runAction(Action* action) {
  ENGINE_ASSERT(action, "runAction with a null action");
  if (!action) return nullptr;
  // Passing !running_ adds the action paused when the node isn't running; resume() in onEnter
  // starts it. The schedule methods do the same.
  Director::getInstance().getActionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority) {
  // The callback holds a plain this, so it must be unscheduled before the node dies, which is why
  // the destructor tells the scheduler.
  Director::getInstance().getScheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
  Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
  // Repeat 0 asks for no further calls after the first, so the interval of 0 doesn't come into
  // play.
  schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

void Node::pause() {
  Director& director = Director::getInstance();
  director.getScheduler().pauseTarget(this);
  director.getActionManager().pauseTarget(this);
  director.getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
  Director& director = Director::getInstance();
  director.getScheduler().resumeTarget(this);
  director.getActionManager().resumeTarget(this);
  director.getEventDispatcher().resumeEventListenersForTarget(this);
}

}  // namespace engine
