#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/Event.h"
#include "engine/platform/EventListener.h"

namespace engine {

class Node;

// Delivers touches, accelerometer readings and custom events. Order: fixed priorities below 0
// (ascending), then scene-graph listeners front to back (the node drawn last first), then fixed
// priorities above 0. Adding or removing listeners while dispatching is safe.
class EventDispatcher final {
public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // The listener follows the node: paused while the node is not running, removed on cleanup.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Priority 0 is reserved for scene-graph listeners.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  EventListenerCustom* addCustomEventListener(const std::string& eventName, std::function<void(EventCustom*)> callback);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& eventName);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
  // Touch entry points for backends: ids are the platform's finger ids.
  void dispatchTouchEvent(EventTouch* event);
  std::size_t getListenerCount() const;

private:
  // The live listeners of a type in dispatch order, held for the dispatch at this depth.
  const std::vector<RefPtr<EventListener>>& orderedListeners(EventListener::Type type);
  bool isLive(const EventListener* listener) const;
  void track(EventListener* listener);
  void purgeRemoved();
  void endDispatch();

  std::vector<RefPtr<EventListener>> listeners_;
  // Reused between dispatches so that steady input allocates nothing; one list per nesting depth
  // (a deque, so a nested dispatch never moves the list an outer one is walking).
  std::deque<std::vector<RefPtr<EventListener>>> ordered_;
  std::vector<std::pair<const Node*, int>> drawOrder_;
  unsigned long long nextOrder_ = 0;
  int dispatching_ = 0;
  bool enabled_ = true;
};

}  // namespace engine
