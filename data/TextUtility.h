#pragma once

#include <string>
#include <vector>

#include "data/NumberString.h"

// Text helpers: formatting, replacing, splitting, the cash display form. Holds no state.
class TextUtility final {
public:
  TextUtility() = delete;

  // printf-style into a 1024-byte buffer: at most 1023 characters, longer output is cut.
  static std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static std::string appendTextToString(const std::string& text, const std::string& tail);
  // Replaces every occurrence, searching again from the start after each one. When `to` contains
  // `from` that search would never end, so each original occurrence is replaced once instead.
  static void replace(std::string& text, const std::string& from, const std::string& to);
  // The same, stopping (false, logged) once the text would pass maxLength bytes.
  static bool replace(std::string& text, const std::string& from, const std::string& to, std::size_t maxLength);
  // Pieces between delimiters; empty pieces are dropped.
  static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
  // Runs of characters other than blank and tab; a text of two characters or fewer gives none.
  static std::vector<std::string> splitByWhiteSpace(const std::string& text);
  // 1234567 -> "1,234,567" (or "$1,234,567"); text that is not a number reads as 0.
  static std::string getCashFormattedStringForNumberString(NumberString value, bool withDollarSign);
};
