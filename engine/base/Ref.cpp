/*
 * Counts references and defers releases: autorelease() queues an object in the one shared pool,
 * and clear() later releases it.
 */
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  ENGINE_ASSERT(referenceCount_ > 0, "retain() on an object that was already freed");
  ++referenceCount_;
}

void Ref::release() {
  ENGINE_ASSERT(referenceCount_ > 0, "release() called more often than retain()");
  // The object may be gone after this, so nothing may touch its members.
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return pool;
}

// Takes over a reference without retaining; an object added twice is released twice.
void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
  // Swap so that releases which autorelease again land in the next frame's list.
  draining_.swap(objects_);
  for (Ref* object : draining_) object->release();
  draining_.clear();
}

// Searches only the waiting list, not the objects being drained.
bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
