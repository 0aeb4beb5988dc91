/*
 * Turns numbers and engine strings into one stored text and parses that text again at each numeric
 * read. Integers go in through std::to_string, reals through a stream. The readers use the C
 * parsers and then narrow the result by different rules: intValue wraps, while longValue and
 * uintValue saturate. No parsed number is kept, so there is no second state to hold in step with
 * the text.
 */
#include "data/NumberString.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/base/String.h"

namespace {

template <class T>
std::string streamed(T value) {
  // std::to_string would turn 0.5 into "0.500000"; the stream gives "0.5".
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

NumberString::NumberString(const engine::String* text) : text_(text ? text->getString() : std::string()) {}
NumberString::NumberString(long long value) : text_(std::to_string(value)) {}
NumberString::NumberString(long value) : text_(std::to_string(value)) {}
NumberString::NumberString(unsigned int value) : text_(std::to_string(value)) {}
NumberString::NumberString(int value) : text_(std::to_string(value)) {}
NumberString::NumberString(double value) : text_(streamed(value)) {}
NumberString::NumberString(float value) : text_(streamed(static_cast<double>(value))) {}
NumberString::NumberString(bool value) : text_(value ? "1" : "0") {}

NumberString& NumberString::operator=(const engine::String* text) {
  text_ = text ? text->getString() : std::string();
  return *this;
}

int NumberString::intValue() const {
  // atoi has undefined behaviour on overflow; keep the low 32 bits as glibc does.
  const long long value = std::strtoll(text_.c_str(), nullptr, 10);
  // "4294967297" is 2^32 + 1 and comes out as 1.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

long NumberString::longValue() const {
  const long long value = std::strtoll(text_.c_str(), nullptr, 10);
  // The limit is 32 bits even where long has 64: "3000000000" gives 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<long>(value);
}

unsigned int NumberString::uintValue() const {
  // strtoull accepts a sign and negates modulo 2^64; a 32-bit strtoul negates modulo 2^32 and
  // saturates when the magnitude does not fit.
  const char* begin = text_.c_str();
  while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')) ++begin;
  const bool negative = *begin == '-';
  const char* digits = (*begin == '-' || *begin == '+') ? begin + 1 : begin;
  // strtoull takes a sign of its own, so without this test "--5" would be read as a number.
  if (*digits < '0' || *digits > '9') return 0;
  // strtoull leaves errno alone on success, so an old ERANGE would look like an overflow here.
  errno = 0;
  const unsigned long long magnitude = std::strtoull(digits, nullptr, 10);
  if (errno == ERANGE || magnitude > UINT32_MAX) return UINT32_MAX;
  const auto low = static_cast<std::uint32_t>(magnitude);
  // For "-5" the magnitude 5 becomes 2^32 - 5 = 4294967291.
  return negative ? static_cast<unsigned int>(0u - low) : low;
}

long long NumberString::longLongValue() const { return std::strtoll(text_.c_str(), nullptr, 10); }

double NumberString::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

float NumberString::floatValue() const { return static_cast<float>(std::strtod(text_.c_str(), nullptr)); }

engine::String* NumberString::getCCS() const { return engine::String::create(text_); }
