/*
 * Turns a column value into the integer or text a caller wants, whichever type the driver
 * returned: digits held as text still read as an integer, and null reads as empty text.
 */
#include "board/SqlDatabase.h"

namespace board {

std::int64_t sqlInteger(const SqlValue& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
  if (const auto* s = std::get_if<std::string>(&value)) {
    try {
      // std::stoll throws on text without a leading number or beyond 64 bits, and both cases end
      // in the SqlError below.
      return std::stoll(*s);
    } catch (const std::exception&) {
    }
  }
  throw SqlError("expected an integer column");
}

std::string sqlText(const SqlValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<SqlBlob>(&value)) return b->bytes;
  if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
  return {};
}

}  // namespace board
