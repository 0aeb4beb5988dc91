/*
 * Parses a font description line by line into metrics, page names, glyphs and kerning pairs, and
 * caches the result by file name. splitLine() breaks a line into a tag and pairs, and parse()
 * picks a branch by the tag. Bad common or page lines fail the whole font, while bad char and
 * kerning lines are only skipped with a warning. Whether glyphs name existing pages is checked
 * after the last line, so pages may come after the characters that use them.
 */
#include "engine/scene/BMFontConfiguration.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// A float holds whole numbers exactly up to 16777216, so code points up to this limit survive
// being parsed as floats.
constexpr float kMaxCodepoint = 0x10FFFF;

std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& fontCache() {
  static std::unordered_map<std::string, RefPtr<BMFontConfiguration>> cache;
  return cache;
}

// One line: a tag followed by key=value pairs; values may be quoted.
struct Line {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> pairs;

  // With a repeated key the first pair wins. The pointer refers into pairs and lives only as long
  // as this line.
  const std::string* find(const char* key) const {
    for (const auto& [k, v] : pairs)
      if (k == key) return &v;
    return nullptr;
  }
  // Only a whole, finite number is taken; out is left alone otherwise (from_chars writes what it
  // read even when text follows, e.g. the "inf" of "info").
  bool number(const char* key, float& out) const {
    const std::string* v = find(key);
    if (!v) return false;
    float value = 0;
    const auto result = std::from_chars(v->data(), v->data() + v->size(), value);
    // "12px" stops at the p and fails the end check; "nan" is read in full and fails the finite
    // check.
    if (result.ec != std::errc() || result.ptr != v->data() + v->size() || !std::isfinite(value)) return false;
    out = value;
    return true;
  }
};

// A line such as: page id=0 file="my font.png" gives the tag "page" and the pairs id/0 and file/my
// font.png. Quotes are dropped and spaces inside them kept; an unclosed quote runs to the end of
// the line. A key without = gets an empty value.
Line splitLine(const std::string& text) {
  Line line;
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
  };
  skipSpace();
  while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') line.tag += text[i++];
  while (true) {
    skipSpace();
    if (i >= text.size()) break;
    std::string key;
    while (i < text.size() && text[i] != '=' && text[i] != ' ' && text[i] != '\t') key += text[i++];
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      if (i < text.size() && text[i] == '"') {
        ++i;
        while (i < text.size() && text[i] != '"') value += text[i++];
        if (i < text.size()) ++i;
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') value += text[i++];
      }
    }
    line.pairs.emplace_back(std::move(key), std::move(value));
  }
  return line;
}

// Keeps the trailing slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and a bare "a.fnt" gives an empty string.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
  auto& cache = fontCache();
  if (auto it = cache.find(fntFile); it != cache.end()) return it->second.get();
  const std::string text = FileUtils::getInstance().getStringFromFile(fntFile);
  if (text.empty()) {
    logError("BMFont: cannot read %s", fntFile.c_str());
    return nullptr;
  }
  BMFontConfiguration* config = createWithText(text, fntFile);
  // Failures are not cached, so a later call reads the file again.
  if (config) cache.emplace(fntFile, config);
  return config;
}

BMFontConfiguration* BMFontConfiguration::createWithText(const std::string& text, const std::string& fntFile) {
  auto* config = new BMFontConfiguration();
  config->file_ = fntFile;
  return autoreleaseIfInitialised(config, config->parse(text));
}

void BMFontConfiguration::purgeCachedData() { fontCache().clear(); }

bool BMFontConfiguration::parse(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  bool haveCommon = false;
  while (std::getline(in, raw)) {
    ++lineNumber;
    // Blank lines and unknown tags match no branch below and are ignored.
    const Line line = splitLine(raw);
    if (line.tag == "common") {
      if (!line.number("lineHeight", lineHeight_)) {
        logError("BMFont: %s:%d: common line without a lineHeight", file_.c_str(), lineNumber);
        return false;
      }
      // Optional: without it, base_ keeps its 0.
      line.number("base", base_);
      haveCommon = true;
    } else if (line.tag == "page") {
      float id = 0;
      const std::string* file = line.find("file");
      if (!line.number("id", id) || !file || file->empty() || !(id >= 0 && id <= 255)) {
        logError("BMFont: %s:%d: unusable page line", file_.c_str(), lineNumber);
        return false;
      }
      const auto index = static_cast<std::size_t>(id);
      // Ids may come in any order. A first page with id 2 makes three slots and leaves 0 and 1
      // empty, and the limit of 255 bounds this growth. A repeated id replaces the earlier name.
      if (pages_.size() <= index) pages_.resize(index + 1);
      pages_[index] = directoryOf(file_) + *file;
    } else if (line.tag == "char") {
      // Only page needs a starting value: the other numbers must all be read or the line is
      // skipped.
      float id, x, y, w, h, xo, yo, adv, page = 0;
      if (!line.number("id", id) || !line.number("x", x) || !line.number("y", y) || !line.number("width", w) ||
          !line.number("height", h) || !line.number("xoffset", xo) || !line.number("yoffset", yo) ||
          !line.number("xadvance", adv) || !(id >= 0 && id <= kMaxCodepoint) || !(w >= 0) || !(h >= 0)) {
        logWarning("BMFont: %s:%d: unusable char line skipped", file_.c_str(), lineNumber);
        continue;
      }
      // A missing page key means page 0, but one that is present must be valid.
      if (line.find("page") && (!line.number("page", page) || !(page >= 0 && page <= 255))) {
        logWarning("BMFont: %s:%d: char line with page '%s' skipped", file_.c_str(), lineNumber,
                   line.find("page")->c_str());
        continue;
      }
      Glyph glyph;
      glyph.rect = Rect(x, y, w, h);
      glyph.xOffset = xo;
      glyph.yOffset = yo;
      glyph.xAdvance = adv;
      glyph.page = static_cast<int>(page);
      glyphs_[static_cast<std::uint32_t>(id)] = glyph;
    } else if (line.tag == "kerning") {
      float first, second, amount;
      if (!line.number("first", first) || !line.number("second", second) || !line.number("amount", amount) ||
          !(first >= 0 && first <= kMaxCodepoint) || !(second >= 0 && second <= kMaxCodepoint)) {
        logWarning("BMFont: %s:%d: unusable kerning line skipped", file_.c_str(), lineNumber);
        continue;
      }
      // Both code points share one 64-bit key, the first in the upper half: 65 and 86 give
      // 279172874326. The order matters, so 86 and 65 form another pair. getKerning() must build
      // the key the same way.
      kernings_[(static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint32_t>(second)] = amount;
    }
  }
  if (!haveCommon || pages_.empty()) {
    logError("BMFont: %s has no %s line", file_.c_str(), haveCommon ? "page" : "common");
    return false;
  }
  // Catches pages beyond the list as well as the empty slots left by gaps in the page ids.
  for (const auto& [id, glyph] : glyphs_) {
    if (glyph.page < 0 || static_cast<std::size_t>(glyph.page) >= pages_.size() || pages_[glyph.page].empty()) {
      logError("BMFont: %s: character %u names a missing page %d", file_.c_str(), id, glyph.page);
      return false;
    }
  }
  return true;
}

const BMFontConfiguration::Glyph* BMFontConfiguration::getGlyph(std::uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  // The pointer stays valid as long as the configuration, because glyphs_ no longer changes after
  // parse().
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BMFontConfiguration::getKerning(std::uint32_t first, std::uint32_t second) const {
  if (kernings_.empty()) return 0;
  auto it = kernings_.find((static_cast<std::uint64_t>(first) << 32) | second);
  return it == kernings_.end() ? 0 : it->second;
}

void BMFontConfiguration::reportMissingGlyph(std::uint32_t codepoint) const {
  // The insert succeeds only for a code point not seen before. The set belongs to this object, so
  // a font parsed anew warns again.
  if (reportedMissing_.insert(codepoint).second) logWarning("BMFont: %s has no character %u", file_.c_str(), codepoint);
}

}  // namespace engine
