#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class String;
}

// A number held as its decimal text: the value type of every stored preference, score and price.
// The text is the whole state; conversions read it afresh and follow the C library's parsers.
class NumberString {
public:
  NumberString() = default;
  NumberString(std::nullptr_t) {}
  NumberString(const engine::String* text);
  NumberString(long long value);
  NumberString(long value);
  NumberString(unsigned int value);
  NumberString(int value);
  // Default stream form, precision 6: 0.5, 100, 1.23457e+06, 1e-05.
  NumberString(double value);
  NumberString(float value);
  NumberString(bool value);
  // A literal would otherwise silently become a bool.
  NumberString(const char*) = delete;
  virtual ~NumberString() = default;

  NumberString(const NumberString&) = default;
  NumberString& operator=(const NumberString&) = default;
  NumberString& operator=(const engine::String* text);

  void setStringValue(const std::string& text) { text_ = text; }

  // atoi: leading blanks, optional sign, digits; 0 without digits.
  int intValue() const;
  // strtol on a 32-bit long: saturates at the 32-bit limits.
  long longValue() const;
  // strtoul on a 32-bit unsigned long: "-1" gives 4294967295.
  unsigned int uintValue() const;
  // strtoll: the full 64-bit range, for cash amounts.
  long long longLongValue() const;
  double doubleValue() const;
  float floatValue() const;
  bool boolValue() const { return intValue() != 0; }

  std::string getStringValue() const { return text_; }
  // An autoreleased string object with a copy of the text, the form stored in dictionaries.
  engine::String* getCCS() const;
  bool empty() const { return text_.empty(); }

private:
  std::string text_;
};
