#include "data/TextUtility.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"

namespace {

constexpr std::size_t kFormatBufferBytes = 1024;

}  // namespace

std::string TextUtility::stringWithFormat(const char* format, ...) {
  char buffer[kFormatBufferBytes] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string TextUtility::appendTextToString(const std::string& text, const std::string& tail) {
  return stringWithFormat("%s%s", text.c_str(), tail.c_str());
}

void TextUtility::replace(std::string& text, const std::string& from, const std::string& to) {
  // Rewriting can still rebuild `from` across the seams without end (ab -> bbaa on aab); no real
  // text grows anywhere near this much.
  replace(text, from, to, 64 * text.size() + 65536);
}

bool TextUtility::replace(std::string& text, const std::string& from, const std::string& to, std::size_t maxLength) {
  if (from.empty()) return true;
  if (to.find(from) != std::string::npos) {
    engine::logWarning("TextUtility::replace: \"%s\" contains \"%s\"; replacing each occurrence once", to.c_str(),
                       from.c_str());
    std::string out;
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
      out.append(text, start, at - start);
      out.append(to);
      start = at + from.size();
      if (out.size() > maxLength) {
        engine::logError("TextUtility::replace: \"%s\" -> \"%s\" passes %zu bytes; stopped", from.c_str(), to.c_str(),
                         maxLength);
        return false;
      }
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
    return true;
  }
  // Searching again from the start after every replacement finds nothing before the last
  // replacement's position less the length of `from`: text before that is final. So the text is
  // rewritten in a small window that moves along it, the same result in linear time.
  constexpr std::size_t kWindow = 1024;
  const std::size_t keep = from.size() - 1;
  std::string out, work;
  std::size_t unread = 0;   // start of the part of text not yet in the window
  std::size_t restart = 0;  // in work: no occurrence starts before it
  for (;;) {
    const std::size_t at = work.find(from, restart);
    if (at == std::string::npos) {
      if (unread >= text.size()) break;
      // Nothing more in the window: everything but its last keep bytes is final.
      const std::size_t final = work.size() > keep ? work.size() - keep : 0;
      out.append(work, 0, final);
      work.erase(0, final);
      restart = 0;
      const std::size_t take = std::min(kWindow, text.size() - unread);
      work.append(text, unread, take);
      unread += take;
    } else {
      work.replace(at, from.size(), to);
      restart = at > keep ? at - keep : 0;
      if (restart > kWindow) {
        out.append(work, 0, restart);
        work.erase(0, restart);
        restart = 0;
      }
    }
    if (out.size() + work.size() + (text.size() - unread) > maxLength) {
      engine::logError("TextUtility::replace: \"%s\" -> \"%s\" keeps growing the text; stopped at %zu bytes",
                       from.c_str(), to.c_str(), maxLength);
      out += work;
      out.append(text, unread, std::string::npos);
      text = std::move(out);
      return false;
    }
  }
  out += work;
  text = std::move(out);
  return true;
}

std::vector<std::string> TextUtility::split(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    auto at = text.find(delimiter, start);
    if (at == std::string::npos) at = text.size();
    if (at > start) pieces.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  return pieces;
}

std::vector<std::string> TextUtility::splitByWhiteSpace(const std::string& text) {
  std::vector<std::string> pieces;
  if (text.size() <= 2) return pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) pieces.push_back(text.substr(start, i - start));
  }
  return pieces;
}

std::string TextUtility::getCashFormattedStringForNumberString(NumberString value, bool withDollarSign) {
  const long long number = value.longLongValue();
  // Negative amounts never reach here in play; show them with a leading minus rather than
  // letting negative remainders print as "-1,-2".
  const bool negative = number < 0;
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(number) : number;
  int digits[16];
  for (int k = 0; k < 16; ++k) {
    digits[k] = static_cast<int>(magnitude % 10);
    magnitude /= 10;
  }
  int top = 15;
  while (top > 0 && digits[top] == 0) --top;
  std::string out = negative ? "-" : "";
  if (withDollarSign) out += "$";
  out += std::to_string(digits[top]);
  for (int n = top - 1; n >= 0; --n) {
    if (n % 3 == 2) out += ",";
    out += std::to_string(digits[n]);
  }
  return out;
}
