#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// An ordered list of retained objects.
class Array final : public Ref {
public:
  static Array* create();

  void addObject(Ref* object);
  void insertObject(Ref* object, std::size_t index);
  // Null when the index is out of range.
  Ref* objectAtIndex(std::size_t index) const;
  template <class T>
  T* objectAtIndexAs(std::size_t index) const {
    return dynamic_cast<T*>(objectAtIndex(index));
  }
  Ref* getLastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }
  std::size_t count() const { return objects_.size(); }
  bool containsObject(const Ref* object) const;
  // The first index holding the object, or count() when absent.
  std::size_t indexOfObject(const Ref* object) const;
  void removeObject(const Ref* object);
  void removeObjectAtIndex(std::size_t index);
  void removeLastObject();
  void removeAllObjects() { objects_.clear(); }

  auto begin() const { return objects_.begin(); }
  auto end() const { return objects_.end(); }

private:
  Array() = default;
  std::vector<RefPtr<Ref>> objects_;
};

}  // namespace engine
