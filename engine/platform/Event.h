/*
 * Carries input and custom messages from whoever raises them to the listeners. The base Event
 * holds a type tag, by which the dispatcher picks listeners and casts to the subclass, and a stop
 * flag that it reads after calling a listener. Touch objects stay with the caller, and a touch
 * event only points at them.
 */
#pragma once

#include <span>
#include <string>

#include "engine/base/Vec2.h"

namespace engine {

// One finger. Locations are in points in the window, origin lower left.
class Touch final {
public:
  Touch() = default;
  // All three locations start equal, so getDelta() is zero until the first moveTo().
  Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

  int getID() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  // Shifts the current location into previous_ first, so getDelta() covers the last step only:
  // from (10, 10) to (14, 10) and then (15, 12) it is (1, 2).
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

private:
  int id_ = 0;
  Vec2 start_, previous_, location_;
};

// The accelerometer's reading in g, device axes; timestamp in seconds.
struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Event {
public:
  enum class Type { Touch, Acceleration, Custom };
  // Each subclass must pass its own tag, since the dispatcher's static_cast relies on it.
  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;
  Type getType() const { return type_; }
  // A listener may stop the event from reaching the listeners after it.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

private:
  Type type_;
  bool stopped_ = false;
};

// Views the caller's touches; dispatching one allocates nothing.
class EventTouch final : public Event {
public:
  // The array behind the span must outlive the event, as only the view is stored.
  EventTouch(TouchPhase phase, std::span<Touch* const> touches)
      : Event(Type::Touch), phase_(phase), touches_(touches) {}
  EventTouch(TouchPhase phase, Touch* touch) : Event(Type::Touch), phase_(phase), one_(touch), touches_(&one_, 1) {}
  // With a single touch the span points at this object's own one_, so a copy would view the
  // original's member.
  EventTouch(const EventTouch&) = delete;
  EventTouch& operator=(const EventTouch&) = delete;
  TouchPhase getPhase() const { return phase_; }
  std::span<Touch* const> getTouches() const { return touches_; }

private:
  TouchPhase phase_;
  Touch* one_ = nullptr;
  std::span<Touch* const> touches_;
};

class EventAcceleration final : public Event {
public:
  explicit EventAcceleration(const Acceleration& a) : Event(Type::Acceleration), acceleration_(a) {}
  const Acceleration& getAcceleration() const { return acceleration_; }

private:
  Acceleration acceleration_;
};

class EventCustom final : public Event {
public:
  EventCustom(std::string name, void* userData = nullptr)
      : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}
  const std::string& getEventName() const { return name_; }
  void* getUserData() const { return userData_; }

private:
  std::string name_;
  // Not owned: the event never frees it.
  void* userData_;
};

}  // namespace engine
