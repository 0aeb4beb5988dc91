#pragma once
// Emscripten 3.1.6 ships libc++ 13, which has std::from_chars for integers only. The browser
// build force-includes this file so the floating-point overloads the code uses exist there too,
// with from_chars's rules: no leading white space or '+', no hex prefix, the C locale.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kestro_web_compat {

template <typename T>
std::from_chars_result parseFloating(const char* first, const char* last, T& value) {
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' ||
      *first == '\f' || *first == '\v') {
    return {first, std::errc::invalid_argument};
  }
  const char* digits = first + (*first == '-' ? 1 : 0);
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = 0;  // "0x1" reads as the 0 before the x, as from_chars does
    return {digits + 1, std::errc()};
  }
  // strtod wants a terminated string; short fields (all the game reads) stay on the stack.
  char stack[64];
  std::string heap;
  const std::size_t length = static_cast<std::size_t>(last - first);
  const char* text = stack;
  if (length < sizeof stack) {
    std::memcpy(stack, first, length);
    stack[length] = '\0';
  } else {
    heap.assign(first, last);
    text = heap.c_str();
  }
  char* end = nullptr;
  errno = 0;
  const long double parsed = std::strtold(text, &end);
  if (end == text) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text);
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {stop, std::errc()};
}

}  // namespace kestro_web_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return kestro_web_compat::parseFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return kestro_web_compat::parseFloating(first, last, value);
}
}  // namespace std

#endif
