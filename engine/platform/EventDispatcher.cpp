/*
 * Registers listeners and delivers touch, acceleration and custom events to them in priority
 * order. A dispatch raises dispatching_, takes an ordered snapshot of the matching listeners,
 * calls those that are still live and finishes in endDispatch(). Handlers may therefore add or
 * remove listeners or dispatch further events. Removal only sets flags at first, and
 * purgeRemoved() erases the entries once no dispatch is running. Touch listeners must claim a
 * touch in its Began phase to receive the later phases.
 */
#include "engine/platform/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Numbers every node of the scene in drawing order.
void numberInDrawOrder(Node* node, std::vector<std::pair<const Node*, int>>& order) {
  node->sortAllChildren();
  const auto& children = node->getChildren();
  std::size_t i = 0;
  // Children with a negative z order come before their parent. A node with children at z -1 and 2
  // gives them 0 and 2 and takes 1 itself.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i].get(), order);
  order.emplace_back(node, static_cast<int>(order.size()));
  for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), order);
}

// A node counts as its own descendant, and a null node gives false.
bool isDescendantOf(const Node* node, const Node* ancestor) {
  for (; node; node = node->getParent())
    if (node == ancestor) return true;
  return false;
}

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* listener = new EventListenerTouchOneByOne();
  // The pool will drop the creator's reference, so the listener survives only if something else
  // holds it, as listeners_ does once it is added.
  listener->autorelease();
  return listener;
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> callback) {
  auto* listener = new EventListenerAcceleration();
  listener->onAcceleration = std::move(callback);
  listener->autorelease();
  return listener;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  auto* listener = new EventListenerCustom();
  listener->eventName_ = eventName;
  listener->onEvent = std::move(callback);
  listener->autorelease();
  return listener;
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  ENGINE_ASSERT(listener && node, "scene-graph listener needs a listener and a node");
  ENGINE_ASSERT(!listener->registered_, "a listener can be added only once");
  // Should the asserts let execution go on, a bad call changes nothing.
  if (!listener || !node || listener->registered_) return;
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  // A listener on a node that is not running yet starts paused and gets no events until
  // resumeEventListenersForTarget() reaches it.
  listener->paused_ = !node->isRunning();
  // A rising number that settles ties: with equal priority, the listener added earlier is called
  // earlier.
  listener->order_ = nextOrder_++;
  track(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  ENGINE_ASSERT(listener, "fixed-priority listener is null");
  ENGINE_ASSERT(fixedPriority != 0, "fixed priority 0 is reserved for scene-graph listeners");
  ENGINE_ASSERT(!listener || !listener->registered_, "a listener can be added only once");
  if (!listener || fixedPriority == 0 || listener->registered_) return;
  listener->registered_ = true;
  listener->fixedPriority_ = fixedPriority;
  listener->order_ = nextOrder_++;
  track(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
  auto* listener = EventListenerCustom::create(eventName, std::move(callback));
  // Priority 1 puts it behind all scene-graph listeners and negative priorities.
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

void EventDispatcher::track(EventListener* listener) {
  // A listener removed during this dispatch may come back before it is purged.
  listener->removed_ = false;
  // During a dispatch a removed listener still sits in the list, and a second entry would have it
  // called twice per event.
  if (std::none_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.get() == listener; }))
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // The flag takes effect at once, even in a running dispatch, because isLive() tests it before
  // each call; only the erasing may wait.
  listener->removed_ = true;
  listener->registered_ = false;
  // The pointer is not an owning one, so it is cleared before the node can go away.
  listener->node_ = nullptr;
  purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  for (auto& listener : listeners_)
    if (!listener->removed_ && listener->node_ &&
        (listener->node_ == node || (recursive && isDescendantOf(listener->node_, node)))) {
      listener->removed_ = true;
      listener->registered_ = false;
      listener->node_ = nullptr;
    }
  purgeRemoved();
}

// Matches by name alone, whatever the priority or node of the listener.
void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  for (auto& listener : listeners_)
    if (listener->getType() == EventListener::Type::Custom &&
        static_cast<EventListenerCustom*>(listener.get())->getEventName() == eventName) {
      listener->removed_ = true;
      listener->registered_ = false;
    }
  purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& listener : listeners_) {
    listener->removed_ = true;
    listener->registered_ = false;
    listener->node_ = nullptr;
  }
  purgeRemoved();
}

// Affects only listeners attached to a node; one with a fixed priority keeps receiving events.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  for (auto& listener : listeners_)
    if (listener->node_ && (listener->node_ == node || (recursive && isDescendantOf(listener->node_, node))))
      listener->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  for (auto& listener : listeners_)
    if (listener->node_ && (listener->node_ == node || (recursive && isDescendantOf(listener->node_, node))))
      listener->paused_ = false;
}

// Asked just before each call rather than when the snapshot is built, since an earlier handler may
// have removed, paused or disabled a later listener.
bool EventDispatcher::isLive(const EventListener* listener) const {
  if (listener->removed_ || listener->paused_ || !listener->enabled_) return false;
  return !listener->node_ || listener->node_->isRunning();
}

// Paused and disabled listeners count; those waiting to be purged do not.
std::size_t EventDispatcher::getListenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->removed_; }));
}

// Needs dispatching_ to be raised already, because the depth picks the buffer: the outermost
// dispatch uses index 0, one started inside a handler index 1. That way a nested dispatch does not
// overwrite the list its caller is still walking.
const std::vector<RefPtr<EventListener>>& EventDispatcher::orderedListeners(EventListener::Type type) {
  if (ordered_.size() < static_cast<std::size_t>(dispatching_)) ordered_.resize(static_cast<std::size_t>(dispatching_));
  auto& result = ordered_[static_cast<std::size_t>(dispatching_ - 1)];
  result.clear();
  bool anySceneGraph = false;
  for (auto& listener : listeners_)
    if (listener->getType() == type && !listener->removed_) {
      result.push_back(listener);
      anySceneGraph = anySceneGraph || listener->node_;
    }
  drawOrder_.clear();
  // Walking the whole scene is skipped when no listener depends on drawing order.
  if (anySceneGraph) {
    if (Scene* scene = Director::getInstance().getRunningScene()) numberInDrawOrder(scene, drawOrder_);
    // Sorted by node pointer, not by number, so that rank() can use a binary search.
    std::sort(drawOrder_.begin(), drawOrder_.end());
  }
  auto rank = [&](const EventListener* l) {
    // Negative fixed priorities first, then the scene graph front to back, then positive ones.
    if (l->fixedPriority_ < 0) return std::make_tuple(0, l->fixedPriority_, l->order_);
    if (l->node_) {
      // Numbers start at 0, so searching for (node, 0) lands on the node's entry whatever its
      // number is.
      auto it =
          std::lower_bound(drawOrder_.begin(), drawOrder_.end(), std::make_pair(static_cast<const Node*>(l->node_), 0));
      const bool found = it != drawOrder_.end() && it->first == l->node_;
      // Negated so that what is drawn last is asked first: numbers 0, 1, 2 rank as 0, -1, -2. A
      // node outside the running scene gets 1 and comes after them all.
      return std::make_tuple(1, found ? -it->second : 1, l->order_);
    }
    return std::make_tuple(2, l->fixedPriority_, l->order_);
  };
  std::stable_sort(result.begin(), result.end(),
                   [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) { return rank(a) < rank(b); });
  return result;
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  // Events arriving while disabled are dropped, not queued.
  if (!enabled_) return;
  // Must come before orderedListeners(), which uses the depth as an index, and it holds back
  // purging until endDispatch().
  ++dispatching_;
  // Held references: a handler may remove listeners, even its own.
  const auto& ordered = orderedListeners(EventListener::Type::TouchOneByOne);
  for (Touch* touch : event->getTouches()) {
    for (const auto& held : ordered) {
      auto* listener = static_cast<EventListenerTouchOneByOne*>(held.get());
      if (!isLive(listener)) continue;
      auto& claimed = listener->claimedTouches_;
      // Claims are kept by touch ID, so a listener can follow several fingers at once.
      const auto claim = std::find(claimed.begin(), claimed.end(), touch->getID());
      bool handled = false;
      switch (event->getPhase()) {
        case TouchPhase::Began:
          // Returning true claims the touch. A listener without this callback never claims one and
          // so gets no later phases.
          if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
            if (claim == claimed.end()) listener->claimedTouches_.push_back(touch->getID());
            handled = true;
          }
          break;
        case TouchPhase::Moved:
          if (claim != claimed.end()) {
            // A claimed touch counts as handled even without a callback, so a swallowing listener
            // still keeps it from those behind it.
            handled = true;
            if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
          }
          break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
          if (claim != claimed.end()) {
            handled = true;
            // Dropped before the callback runs, so the claim is gone even if the handler
            // dispatches again, and the iterator is not used after foreign code.
            claimed.erase(claim);
            auto& handler =
                event->getPhase() == TouchPhase::Ended ? listener->onTouchEnded : listener->onTouchCancelled;
            if (handler) handler(touch, event);
          }
          break;
      }
      // Swallowing ends the round for this touch only; the next touch starts again from the first
      // listener. A stopped event also ends the outer loop below.
      if ((handled && listener->swallow_) || event->isStopped()) break;
    }
    if (event->isStopped()) break;
  }
  endDispatch();
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!enabled_ || !event) return;
  if (event->getType() == Event::Type::Touch) {
    dispatchTouchEvent(static_cast<EventTouch*>(event));
    return;
  }
  ++dispatching_;
  const auto type =
      event->getType() == Event::Type::Acceleration ? EventListener::Type::Acceleration : EventListener::Type::Custom;
  const auto& ordered = orderedListeners(type);
  for (const auto& held : ordered) {
    EventListener* listener = held.get();
    if (!isLive(listener)) continue;
    if (type == EventListener::Type::Acceleration) {
      auto* acceleration = static_cast<EventListenerAcceleration*>(listener);
      // Each listener gets its own copy through the non-const pointer, so changing it affects
      // neither the event nor the listeners that follow.
      Acceleration reading = static_cast<EventAcceleration*>(event)->getAcceleration();
      if (acceleration->onAcceleration) acceleration->onAcceleration(&reading, event);
    } else {
      auto* custom = static_cast<EventListenerCustom*>(listener);
      auto* customEvent = static_cast<EventCustom*>(event);
      // The snapshot holds custom listeners of every name, so the name is compared here.
      if (custom->getEventName() == customEvent->getEventName() && custom->onEvent) custom->onEvent(customEvent);
    }
    if (event->isStopped()) break;
  }
  endDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  // Lives on the stack, so a handler must not keep the pointer after it returns.
  EventCustom event(eventName, userData);
  dispatchEvent(&event);
}

void EventDispatcher::endDispatch() {
  ordered_[static_cast<std::size_t>(dispatching_ - 1)].clear();  // keeps its capacity
  // Lowered before purging, since purgeRemoved() does nothing while the count is above zero.
  --dispatching_;
  purgeRemoved();
}

void EventDispatcher::purgeRemoved() {
  // When a nested dispatch ends, the count is still at least 1, and the erasing is left to the
  // outermost one.
  if (dispatching_ > 0) return;
  std::erase_if(listeners_, [](const RefPtr<EventListener>& l) { return l->removed_; });
}

}  // namespace engine
