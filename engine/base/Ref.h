#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Intrusive reference count. create() functions hand out autoreleased objects; a keeper retains.
class Ref {
public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Deletes the object when the count reaches zero.
  void release();
  // Hands one reference to the current autorelease pool, released at the end of the frame.
  Ref* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

protected:
  Ref() = default;

private:
  unsigned referenceCount_ = 1;
};

// Objects waiting for their deferred release; the director drains it once per frame.
class AutoreleasePool final {
public:
  static AutoreleasePool& getInstance();

  void addObject(Ref* object);
  // Releases every object once; objects autoreleased while draining wait for the next drain.
  void clear();
  bool contains(const Ref* object) const;
  std::size_t size() const { return objects_.size(); }

private:
  AutoreleasePool() = default;
  std::vector<Ref*> objects_;
  std::vector<Ref*> draining_;
};

// The usual end of a create(): an initialised object goes to the pool, a failed one is deleted.
template <class T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
  if (!initialised) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace engine
