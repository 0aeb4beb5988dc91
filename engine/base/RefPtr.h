/*
 * Ties a Ref's count to scope: each non-null RefPtr holds one reference, and assignments build a
 * temporary and swap.
 */
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning pointer to a Ref: retains on copy-in, releases on reset or destruction.
template <class T>
class RefPtr {
public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  // Adds a reference of its own, so a newly created object goes from 1 to 2.
  RefPtr(T* object) : object_(object) {
    if (object_) object_->retain();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(const RefPtr& other) {
    // Retains the new object before the old one is released, so self-assignment cannot free it.
    RefPtr(other).swap(*this);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    RefPtr(std::move(other)).swap(*this);
    return *this;
  }
  RefPtr& operator=(T* object) {
    RefPtr(object).swap(*this);
    return *this;
  }

  void reset() {
    // Cleared before the release, so a destructor that reaches this pointer again finds null.
    if (object_) std::exchange(object_, nullptr)->release();
  }
  void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  operator T*() const { return object_; }

private:
  T* object_ = nullptr;
};

}  // namespace engine
