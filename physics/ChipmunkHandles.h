#pragma once

#include <chipmunk/chipmunk.h>

#include <utility>
#include <vector>

#include "physics/ChipmunkCompat.h"

namespace chipmunk {

// Sole owner of one Chipmunk object: when it lets go (reset, reassignment, destruction) the object
// leaves its space, if it is in one, and is freed. Move-only. Declare the space first, then bodies,
// then the shapes and constraints joined to them, so that members are torn down constraints and
// shapes first and the space last.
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
  // Hands the object to someone else, who frees it.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

private:
  T* object_ = nullptr;
};

using BodyOwner = Owned<cpBody, freeBody>;
using ShapeOwner = Owned<cpShape, freeShape>;
using ConstraintOwner = Owned<cpConstraint, freeConstraint>;
// What is still in the space when it goes is taken out (its owners free it later), then the space is freed.
using SpaceOwner = Owned<cpSpace, freeSpace>;

// A body and the shapes it has when taken over; the shapes go first.
class BodyWithShapes {
public:
  BodyWithShapes() = default;
  BodyWithShapes(const BodyWithShapes&) = delete;
  BodyWithShapes& operator=(const BodyWithShapes&) = delete;

  void adopt(cpBody* body) {
    reset();
    if (!body) return;
    for (cpShape* shape : shapesOf(body)) shapes_.emplace_back(shape);
    body_.reset(body);
  }
  void reset() {
    shapes_.clear();
    body_.reset();
  }
  // Lets go without freeing: someone else owns them now.
  void release() {
    for (ShapeOwner& shape : shapes_) (void)shape.release();
    shapes_.clear();
    (void)body_.release();
  }

private:
  BodyOwner body_;
  std::vector<ShapeOwner> shapes_;
};

}  // namespace chipmunk
