/*
 * Checks the text helpers with tables of inputs and expected results: splitting, bounded
 * formatting, replacing and the display of money. Replacing gets the most care, since its plain
 * rule, search again from the start after each step, may never end; it is compared with a direct
 * version of that rule on generated texts. The tests that read log lines use the data fixture, and
 * the others need no setup.
 */
#include "data/TextUtility.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataFixture.h"

namespace {

using kestro::test::DataFixture;
using Pieces = std::vector<std::string>;

// Delimiters at the edges or in a row give no empty pieces, so positions in the result do not
// count delimiters. Splitting on "\n" leaves a "\r" on its piece.
TEST(TextUtilityTest, SplitDropsEmptyPieces) {
  struct Case {
    const char* text;
    const char* delimiter;
    Pieces pieces;
  };
  const Case cases[] = {
      {"a,,b", ",", {"a", "b"}},
      {",a,", ",", {"a"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"x=1==2", "=", {"x", "1", "2"}},
      {"a~~b~~~~c~~", "~~", {"a", "b", "c"}},
      {"line1\nline2\r\n\n", "\n", {"line1", "line2\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextUtility::split(c.text, c.delimiter), c.pieces) << c.text;
}

// A text without a blank gives no pieces at all, even if it is not empty, so "ab" yields an empty
// list. Blanks and tabs in a row count as one separator.
TEST(TextUtilityTest, SplitByWhiteSpace) {
  struct Case {
    const char* text;
    Pieces pieces;
  };
  const Case cases[] = {
      {"ab", {}},
      {"a b", {"a", "b"}},
      {"a\tb  ", {"a", "b"}},
      {"  shape\tname=hill   x=1,2 ", {"shape", "name=hill", "x=1,2"}},
      {"     ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextUtility::splitByWhiteSpace(c.text), c.pieces) << c.text;
}

// The limit covers the whole result and the cut is silent: a text of 2000 characters comes back as
// its first 1023, and a tail appended to it is lost entirely.
TEST(TextUtilityTest, StringWithFormatCutsAt1023Characters) {
  EXPECT_EQ(TextUtility::stringWithFormat("%d_%d", 2, 5), "2_5");
  const std::string long2000(2000, 'x');
  const std::string formatted = TextUtility::stringWithFormat("%s", long2000.c_str());
  EXPECT_EQ(formatted, std::string(1023, 'x'));
  EXPECT_EQ(TextUtility::appendTextToString(long2000, "tail").size(), 1023u);
  EXPECT_EQ(TextUtility::appendTextToString("level", "-starCount"), "level-starCount");
}

TEST(TextUtilityTest, ReplaceAlwaysTerminates) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},  {"aaaa", "aa", "a", "a"},  // restarts from the start: aaaa -> aaa -> aa -> a
      {"abc", "", "x", "abc"},       {"none here", "zz", "y", "none here"},
      {"a.b", ".", "..", "a..b"},  // `to` holds `from`: each original occurrence once
      {"$x$x", "x", "xx", "$xx$xx"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    TextUtility::replace(text, c.from, c.to);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.from << " -> " << c.to;
  }
}

TEST(TextUtilityTest, ReplaceGivesWhatSearchingFromTheStartGivesAcrossLongTexts) {
  // The plain rule, as written: find from the start, replace, again.
  const auto reference = [](std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from)) text.replace(at, from.size(), to);
    return text;
  };
  // A fixed seed gives the same 300 rounds on each run, so a failure can be repeated. next(n)
  // returns a number from 0 to n - 1 and relies on unsigned arithmetic wrapping around.
  unsigned state = 7;
  const auto next = [&state](unsigned n) { return (state = state * 1103515245u + 12345u) / 65536u % n; };
  const char* alphabet = "ab$.";
  for (int round = 0; round < 300; ++round) {
    std::string text, from, to;
    // About one round in four uses a text of 2000 to 4999 characters; the others have 0 to 39.
    const unsigned length = next(4) == 0 ? 2000 + next(3000) : next(40);  // past the window, or short
    for (unsigned i = 0; i < length; ++i) text += alphabet[next(4)];
    for (unsigned i = 0, n = 1 + next(3); i < n; ++i) from += alphabet[next(4)];
    for (unsigned i = 0, n = next(4); i < n; ++i) to += alphabet[next(4)];
    // The reference would never end on such a pair, because each step puts the searched text back.
    if (to.find(from) != std::string::npos) continue;
    std::string ours = text;
    // A false result marks a pair that goes on growing although `to` does not hold `from`. The
    // round is dropped before the reference is called, as it would not return either.
    if (!TextUtility::replace(ours, from, to, 64 * text.size() + 65536)) continue;  // the growing kind
    ASSERT_EQ(ours, reference(text, from, to)) << text << " / " << from << " -> " << to;
  }
  // Every character of a long text replaced: one pass, not a search from the start for each.
  std::string many(1 << 20, 'a');
  // 1 << 20 letters become two each, so the size must be 2 << 20. Searching from the start each
  // time would pass over the finished part again and take quadratic time.
  TextUtility::replace(many, "a", "bc");
  EXPECT_EQ(many.size(), 2u << 20);
  EXPECT_EQ(many.find('a'), std::string::npos);
}

class TextUtilityLogTest : public DataFixture {};

TEST_F(TextUtilityLogTest, ReplaceThatWouldGrowForeverStopsWithALogLine) {
  std::string text = "aab";
  // "aab" becomes "abbaa", then "bbaabaa", then "bbabbaaaa": the end of the inserted text or the
  // letters around it form a new "ab" each time.
  TextUtility::replace(text, "ab", "bbaa");  // rebuilds "ab" after every step
  EXPECT_GT(text.size(), 3u);
  EXPECT_TRUE(loggedContaining("keeps growing"));
  // Cleared so that the next check cannot be met by a line from the first replacement.
  logged.clear();
  text = "x.y";
  TextUtility::replace(text, ".", "..");
  EXPECT_TRUE(loggedContaining("replacing each occurrence once"));
}

// Digits are grouped in threes from the right, the minus sign goes before the dollar sign, and a
// text that is no number, or an empty one, shows as 0.
TEST(TextUtilityTest, CashDisplayForm) {
  struct Case {
    const char* value;
    bool dollar;
    const char* shown;
  };
  const Case cases[] = {
      {"0", false, "0"},
      {"0", true, "$0"},
      {"999", false, "999"},
      {"1000", false, "1,000"},
      {"1234567", false, "1,234,567"},
      {"1234567", true, "$1,234,567"},
      {"1000000000000", true, "$1,000,000,000,000"},
      {"100200", false, "100,200"},
      {"not a number", true, "$0"},
      {"", false, "0"},
      {"-2500", true, "-$2,500"},
  };
  for (const auto& c : cases) {
    NumberString value;
    value.setStringValue(c.value);
    EXPECT_EQ(TextUtility::getCashFormattedStringForNumberString(value, c.dollar), c.shown) << c.value;
  }
}

}  // namespace
