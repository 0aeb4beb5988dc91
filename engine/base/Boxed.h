#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A reference-counted scalar, for the integer, real and boolean objects a dictionary may hold.
template <class T>
class Boxed final : public Ref {
public:
  static Boxed* create(T value) {
    auto* object = new Boxed(value);
    object->autorelease();
    return object;
  }
  T getValue() const { return value_; }

private:
  explicit Boxed(T value) : value_(value) {}
  T value_;
};

using Integer = Boxed<int>;
using Double = Boxed<double>;
using Float = Boxed<float>;
using Bool = Boxed<bool>;

}  // namespace engine
