/*
 * Listeners bundle callbacks with the bookkeeping a dispatcher needs to order, pause and drop
 * them. Subclasses add the callbacks for one kind of event, and their static create() functions
 * hand out instances because the constructors are not public. Registration state has no setters:
 * EventDispatcher, as a friend, reads and writes it directly.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
  enum class Type { TouchOneByOne, Acceleration, Custom };
  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  Node* getSceneGraphNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }

protected:
  // Each subclass passes its own tag, so the type identifies the concrete class.
  explicit EventListener(Type type) : type_(type) {}

private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool removed_ = false;
  bool paused_ = false;
  // A plain pointer, so a listener does not keep its node alive; null until a node is set.
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  unsigned long long order_ = 0;
};

// Touches one at a time: began claims the touch by returning true; moved/ended/cancelled then
// reach only claiming listeners. A swallowing listener keeps a claimed touch from those after it.
class EventListenerTouchOneByOne final : public EventListener {
public:
  static EventListenerTouchOneByOne* create();
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool swallow_ = false;
  // A list, so one listener can hold several fingers at the same time.
  std::vector<int> claimedTouches_;
};

class EventListenerAcceleration final : public EventListener {
public:
  static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
  std::function<void(Acceleration*, Event*)> onAcceleration;

private:
  EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

class EventListenerCustom final : public EventListener {
public:
  static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
  const std::string& getEventName() const { return eventName_; }
  std::function<void(EventCustom*)> onEvent;

private:
  EventListenerCustom() : EventListener(Type::Custom) {}
  // Friendship with the base class does not extend to this member, so only this class can set the
  // name.
  std::string eventName_;
};

}  // namespace engine
