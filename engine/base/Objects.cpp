// The container and string objects.
#include <algorithm>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace engine {

// A new object starts with a count of 1, and autorelease() hands that reference to the pool. A
// caller that keeps the string beyond the drain must retain it.
String* String::create(std::string text) {
  auto* object = new String(std::move(text));
  object->autorelease();
  return object;
}

Array* Array::create() {
  auto* object = new Array();
  object->autorelease();
  return object;
}

void Array::addObject(Ref* object) {
  ENGINE_ASSERT(object, "Array::addObject with a null object");
  objects_.emplace_back(object);
}

// An index past the end is clamped, so inserting at 9 into a list of 3 appends.
void Array::insertObject(Ref* object, std::size_t index) {
  ENGINE_ASSERT(object, "Array::insertObject with a null object");
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(std::min(index, objects_.size())),
                  RefPtr<Ref>(object));
}

Ref* Array::objectAtIndex(std::size_t index) const { return index < objects_.size() ? objects_[index].get() : nullptr; }

// Compares addresses, not contents. When nothing matches, the iterator is end() and the difference
// equals count().
std::size_t Array::indexOfObject(const Ref* object) const {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const RefPtr<Ref>& p) { return p.get() == object; });
  return static_cast<std::size_t>(it - objects_.begin());
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) < objects_.size(); }

// Removes the first occurrence only. For an absent object the index is count(), which
// removeObjectAtIndex() ignores.
void Array::removeObject(const Ref* object) { removeObjectAtIndex(indexOfObject(object)); }

void Array::removeObjectAtIndex(std::size_t index) {
  if (index < objects_.size()) objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::removeLastObject() {
  if (!objects_.empty()) objects_.pop_back();
}

Dictionary* Dictionary::create() {
  auto* object = new Dictionary();
  object->autorelease();
  return object;
}

// index_ maps a key to its position in entries_, so every change must keep the two in step.
Ref* Dictionary::objectForKey(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : entries_[it->second].second.get();
}

const String* Dictionary::valueForKey(std::string_view key) const { return objectForKeyAs<String>(key); }

void Dictionary::setObject(Ref* object, const std::string& key) {
  ENGINE_ASSERT(object, "Dictionary::setObject with a null object");
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Only the value changes, so the key's position and its index stay valid.
    entries_[it->second].second = object;
    return;
  }
  // The size before the append is the new entry's position, so this must come before entries_
  // grows.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, RefPtr<Ref>(object));
}

void Dictionary::removeObjectForKey(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  // Copied first because erasing the iterator invalidates it.
  const std::size_t position = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  // Entries behind the gap moved down by one. With a, b, c at 0, 1, 2, removing b puts c at 1.
  for (auto& [name, slot] : index_)
    if (slot > position) --slot;
}

void Dictionary::removeAllObjects() {
  entries_.clear();
  index_.clear();
}

std::vector<std::string> Dictionary::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

}  // namespace engine
