#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class String;

// String-keyed map of retained objects. Keys keep their insertion order, so output is reproducible.
class Dictionary final : public Ref {
public:
  using Entry = std::pair<std::string, RefPtr<Ref>>;

  static Dictionary* create();

  // Null when absent. Lookups take views, so a literal key costs no allocation in a frame.
  Ref* objectForKey(std::string_view key) const;
  template <class T>
  T* objectForKeyAs(std::string_view key) const {
    return dynamic_cast<T*>(objectForKey(key));
  }
  // The string object under the key, or null when absent or of another kind.
  const String* valueForKey(std::string_view key) const;
  // Replaces any object already under the key, keeping the key's place.
  void setObject(Ref* object, const std::string& key);
  void removeObjectForKey(const std::string& key);
  void removeAllObjects();
  std::vector<std::string> allKeys() const;
  std::size_t count() const { return entries_.size(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  Dictionary() = default;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace engine
