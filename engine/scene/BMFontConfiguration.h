#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"

namespace engine {

// An AngelCode BMFont text file (.fnt). Values stay in the file's pixels; the label divides by
// its page texture's content scale.
class BMFontConfiguration final : public Ref {
public:
  struct Glyph {
    Rect rect;  // in the page, origin top-left
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
  };

  // Parsed once per file and shared; null with a log line when unreadable.
  static BMFontConfiguration* create(const std::string& fntFile);
  static BMFontConfiguration* createWithText(const std::string& text, const std::string& fntFile);
  static void purgeCachedData();

  float getLineHeight() const { return lineHeight_; }
  float getBase() const { return base_; }
  // Page pictures as resource names (beside the .fnt file).
  const std::vector<std::string>& getPages() const { return pages_; }
  const Glyph* getGlyph(std::uint32_t codepoint) const;
  float getKerning(std::uint32_t first, std::uint32_t second) const;
  const std::string& getFile() const { return file_; }
  // Logs the first time only, per character.
  void reportMissingGlyph(std::uint32_t codepoint) const;

private:
  BMFontConfiguration() = default;
  bool parse(const std::string& text);

  std::string file_;
  float lineHeight_ = 0, base_ = 0;
  std::vector<std::string> pages_;
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, float> kernings_;
  mutable std::unordered_set<std::uint32_t> reportedMissing_;
};

}  // namespace engine
