/*
 * Wraps std::string as a shared, reference-counted object whose text can be replaced in place.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// A reference-counted byte string: the leaf of every stored dictionary.
class String final : public Ref {
public:
  static String* create(std::string text = {});

  const std::string& getString() const { return text_; }
  // The pointer holds until setString() or the object's deletion.
  const char* getCString() const { return text_.c_str(); }
  std::size_t length() const { return text_.size(); }
  void setString(std::string text) { text_ = std::move(text); }
  // Compares contents; null is never equal.
  bool isEqual(const String* other) const { return other && other->text_ == text_; }

private:
  // Private, so outside code obtains strings through create().
  explicit String(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace engine
