#pragma once

#include <chipmunk/chipmunk.h>

#include <utility>

#include "physics/ChipmunkCompat.h"

namespace chipmunk {

// Sole owner of one Chipmunk object: when it lets go (reset, reassignment, destruction) the object
// leaves its space, if it is in one, and is freed. Move-only. Declare bodies before the shapes and
// constraints joined to them, so that members are torn down constraints and shapes first.
template <class T, void (*Free)(T*)>
class Owned {
public:
  Owned() = default;
  explicit Owned(T* object) : object_(object) {}
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset(T* object = nullptr) {
    T* old = std::exchange(object_, object);
    if (old) Free(old);
  }

private:
  T* object_ = nullptr;
};

using BodyOwner = Owned<cpBody, freeBody>;
using ShapeOwner = Owned<cpShape, freeShape>;
using ConstraintOwner = Owned<cpConstraint, freeConstraint>;

}  // namespace chipmunk
