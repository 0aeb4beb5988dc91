/*
 * Turns "path = value" lines into a tree of dictionaries, arrays and strings. Each line is cut at
 * its first '=' and its path split into steps; Builder then walks from the shared root along those
 * steps, creates the containers it lacks and stores the value at the last one. Lines are applied
 * in order, so list entries must appear in index order. The first error ends the parse with null.
 */
#include "data/PropertyText.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "data/TextUtility.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

// One step of a path: a name, and an index when the name carries brackets.
struct Step {
  std::string name;
  bool indexed = false;
  bool append = false;
  std::size_t index = 0;
};

// Also strips the '\r' that CRLF files leave at the line end; blanks inside the text stay.
std::string trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Takes one bracket pair at most: "topShapes[0]" gives the name topShapes and index 0, while
// "a[0][1]" leaves "0][1" as the index and is refused.
std::optional<Step> parseStep(const std::string& piece, std::string& why) {
  Step step;
  const auto open = piece.find('[');
  step.name = piece.substr(0, open);
  if (step.name.empty() || step.name.find_first_of("] \t") != std::string::npos) {
    why = "bad name \"" + piece + "\"";
    return std::nullopt;
  }
  if (open == std::string::npos) return step;
  if (piece.back() != ']') {
    why = "\"" + piece + "\" must end with ']'";
    return std::nullopt;
  }
  step.indexed = true;
  // The name is not empty and the last character is ']', so the length cannot wrap: 12 - 9 - 2 = 1
  // for "topShapes[0]".
  const std::string inside = piece.substr(open + 1, piece.size() - open - 2);
  if (inside.empty()) {
    step.append = true;
    return step;
  }
  // Six digits cap the index at 999999, which strtoul converts without overflow.
  if (inside.size() > 6 || inside.find_first_not_of("0123456789") != std::string::npos) {
    why = "bad index \"" + inside + "\"";
    return std::nullopt;
  }
  step.index = static_cast<std::size_t>(std::strtoul(inside.c_str(), nullptr, 10));
  return step;
}

// Walks or grows the tree along the steps and stores the value at the end.
class Builder {
public:
  explicit Builder(engine::Dictionary* root) : root_(root) {}

  // A failure can leave containers made by earlier steps in the tree, so the tree is not to be
  // used after false; parse drops it.
  bool assign(const std::vector<Step>& steps, const std::string& value, std::string& why) {
    engine::Ref* container = root_;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const bool last = i + 1 == steps.size();
      const Step& step = steps[i];
      auto* dictionary = dynamic_cast<engine::Dictionary*>(container);
      // Reached when an earlier line stored text here, as with "a = 1" followed by "a.b = 2".
      if (!dictionary) {
        why = "\"" + step.name + "\" is inside something that is not a group of keys";
        return false;
      }
      engine::Ref* existing = dictionary->objectForKey(step.name);
      if (!step.indexed) {
        if (last) {
          if (existing) return fail(why, "\"" + step.name + "\" is set twice");
          dictionary->setObject(engine::String::create(value), step.name);
          return true;
        }
        if (!existing) {
          existing = engine::Dictionary::create();
          dictionary->setObject(existing, step.name);
        }
        container = existing;
        continue;
      }
      if (!existing) {
        existing = engine::Array::create();
        dictionary->setObject(existing, step.name);
      }
      auto* array = dynamic_cast<engine::Array*>(existing);
      if (!array) return fail(why, "\"" + step.name + "\" is not a list");
      // Empty brackets mean the current length, so "vectors[].x" and "vectors[].y" on two lines
      // make two entries; "vectors[0].x" and "vectors[0].y" fill one.
      const std::size_t index = step.append ? array->count() : step.index;
      if (index > array->count())
        return fail(why, "\"" + step.name + "[" + std::to_string(index) + "]\" skips entries; the next is [" +
                             std::to_string(array->count()) + "]");
      if (last) {
        if (index < array->count())
          return fail(why, "\"" + step.name + "[" + std::to_string(index) + "]\" is set twice");
        array->addObject(engine::String::create(value));
        return true;
      }
      if (index == array->count()) array->addObject(engine::Dictionary::create());
      container = array->objectAtIndex(index);
    }
    return fail(why, "empty path");
  }

private:
  static bool fail(std::string& why, const std::string& message) {
    why = message;
    return false;
  }
  engine::Dictionary* root_;
};

}  // namespace

engine::Dictionary* PropertyText::parse(const std::string& text, const std::string& sourceName, std::string& error,
                                        std::vector<Entry>* entries) {
  auto* root = engine::Dictionary::create();
  Builder builder(root);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // With <=, empty text or the end after a final newline counts as one more blank line, which is
  // skipped.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const auto where = sourceName + ":" + std::to_string(lineNumber) + ": ";
    // Only the first '=' separates, so "a = b=c" stores "b=c"; "a =" stores an empty text.
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      error = where + "expected \"path = value\"";
      return nullptr;
    }
    const std::string path = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    std::vector<Step> steps;
    std::string why;
    // Split keeps empty pieces out, so "a..b" or a trailing '.' are caught by comparing lengths.
    const auto pieces = TextUtility::split(path, ".");
    std::size_t joined = pieces.empty() ? 0 : pieces.size() - 1;
    for (const auto& piece : pieces) {
      // Lengths are taken before trimming, so "a . b" passes (2 + 2 + 1 = 5), while "a..b" gives 3
      // against 4.
      joined += piece.size();
      auto step = parseStep(trim(piece), why);
      if (!step) {
        error = where + why;
        return nullptr;
      }
      steps.push_back(*step);
    }
    if (steps.empty() || joined != path.size()) {
      error = where + "bad path \"" + path + "\"";
      return nullptr;
    }
    if (!builder.assign(steps, value, why)) {
      error = where + why;
      return nullptr;
    }
    // Recorded only after the assignment succeeded; entries of earlier lines stay in the list when
    // a later line fails.
    if (entries) {
      std::string general;
      for (const Step& step : steps) general += (general.empty() ? "" : ".") + step.name + (step.indexed ? "[]" : "");
      entries->push_back({general, lineNumber});
    }
  }
  return root;
}
