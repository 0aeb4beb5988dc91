/*
 * Feeds property lists to engine::PlistReader, mostly as strings, and checks the tree of
 * Dictionary, Array and String objects that comes back. Scalars are compared as text, since
 * numbers and booleans are stored as strings too. The fixture diverts the engine's log into
 * logged_ for the length of each test, which lets the bad-input tests check that a refusal is
 * reported under the name given to the reader. The trees are borrowed pointers, and the
 * autorelease pool is cleared after each test, so nothing read in one test may be kept for
 * another.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/PlistReader.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::PlistReader;
using engine::String;

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body goes in unescaped, so callers write their own entities, and it must hold the root
// element itself.
std::string plist(const std::string& body) {
  return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>";
}

// A null dictionary and a missing key both give "<absent>", which keeps a missing value apart from
// an empty one and turns a failed read into a failed comparison instead of a crash.
std::string text(const Dictionary* dictionary, const std::string& key) {
  const String* value = dictionary ? dictionary->valueForKey(key) : nullptr;
  return value ? value->getString() : "<absent>";
}

Dictionary* read(const std::string& xml) { return PlistReader::dictionaryWithContentsOfData(xml, "test"); }

class PlistReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler captures this fixture, so it must not outlive the test; the one it replaces is
    // kept for TearDown.
    previous_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logged_.push_back(line); });
  }
  void TearDown() override {
    // The old handler goes back first, so a line logged after this no longer reaches the fixture's
    // vector.
    engine::setLogHandler(previous_);
    engine::AutoreleasePool::getInstance().clear();
  }
  engine::LogHandler previous_;
  std::vector<std::string> logged_;
};

TEST_F(PlistReaderTest, ReadsNestedContainersAndScalarsAsText) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>frames</key><dict><key>a.png</key><dict><key>rotated</key><true/><key>frame</key><string>{{1,2},{3,4}}</string></dict></dict>
  <key>list</key><array><integer>7</integer><real>0.5</real><false/><string></string></array>
  <key>after</key><string>&lt;x&gt;</string>
</dict></plist>)";
  auto* d = PlistReader::dictionaryWithContentsOfData(xml, "test.plist");
  ASSERT_NE(d, nullptr);
  auto* frame = d->objectForKeyAs<engine::Dictionary>("frames")->objectForKeyAs<engine::Dictionary>("a.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(PlistReader::boolFor(frame, "rotated"));
  EXPECT_EQ(PlistReader::stringFor(frame, "frame"), "{{1,2},{3,4}}");
  auto* list = d->objectForKeyAs<engine::Array>("list");
  // The empty string takes a place of its own: 7, 0.5, false and the empty text make four items.
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(0)->getString(), "7");
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(2)->getString(), "0");
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(3)->getString(), "");
  EXPECT_EQ(PlistReader::stringFor(d, "after"), "<x>");
  // A missing key gives the caller's fallback, here 3.5.
  EXPECT_DOUBLE_EQ(PlistReader::numberFor(d, "missing", 3.5), 3.5);
}

TEST_F(PlistReaderTest, EveryScalarReadsBackAsItsWholeText) {
  Dictionary* root = read(plist(
      "<dict><key>i</key><integer>42</integer><key>r</key><real>0.5</real><key>s</key><string> a &amp; b </string>"
      "<key>t</key><true/><key>f</key><false/><key>e</key><string></string><key>e2</key><string/>"
      "<key>dup</key><string>first</string><key>dup</key><string>later</string>"
      "<key>cut</key><string>a<!-- note -->b<![CDATA[<c>]]></string></dict>"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(text(root, "i"), "42");
  EXPECT_EQ(text(root, "r"), "0.5");
  EXPECT_EQ(text(root, "s"), " a & b ");
  EXPECT_EQ(text(root, "t"), "1");
  EXPECT_EQ(text(root, "f"), "0");
  EXPECT_EQ(text(root, "e"), "");
  EXPECT_EQ(text(root, "e2"), "");
  // The later of two equal keys wins and the earlier value is replaced, so the ten entries of the
  // input leave the nine counted below.
  EXPECT_EQ(text(root, "dup"), "later");
  // The comment and the CDATA section cut the text into "a", "b" and "<c>"; the pieces must be
  // joined, not overwrite one another.
  EXPECT_EQ(text(root, "cut"), "ab<c>") << "a comment or CDATA section inside a text";
  EXPECT_EQ(root->count(), 9u);
}

TEST_F(PlistReaderTest, NestedContainersKeepEveryItemInItsPlace) {
  Dictionary* root = read(plist(
      "<dict><key>list</key><array>"
      "<dict><key>name</key><string>a</string><key>v</key><array><string>1</string><string>2</string></array></dict>"
      "<dict><key>name</key><string>b</string><key>v</key><array><integer>3</integer></array></dict>"
      "<string>tail</string></array>"
      "<key>inner</key><dict><key>deep</key><dict><key>x</key><string>1</string></dict><key>y</key><string>2</string>"
      "</dict><key>after</key><string>outer</string></dict>"));
  ASSERT_NE(root, nullptr);
  auto* list = root->objectForKeyAs<Array>("list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3u);
  auto* a = list->objectAtIndexAs<Dictionary>(0);
  auto* b = list->objectAtIndexAs<Dictionary>(1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(text(a, "name"), "a");
  // The two inner arrays share the key "v" but hold different items, so a reader that mixed up its
  // open containers would show a wrong count or value here.
  ASSERT_EQ(a->objectForKeyAs<Array>("v")->count(), 2u);
  EXPECT_EQ(a->objectForKeyAs<Array>("v")->objectAtIndexAs<String>(1)->getString(), "2");
  EXPECT_EQ(b->objectForKeyAs<Array>("v")->objectAtIndexAs<String>(0)->getString(), "3");
  EXPECT_EQ(list->objectAtIndexAs<String>(2)->getString(), "tail");
  auto* inner = root->objectForKeyAs<Dictionary>("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(text(inner->objectForKeyAs<Dictionary>("deep"), "x"), "1");
  EXPECT_EQ(text(inner, "y"), "2") << "values after a closed dictionary go to the one around it";
  EXPECT_EQ(text(root, "after"), "outer");
  // Only list, inner and after belong to the root; a value that slipped out of a nested container
  // would raise this count.
  EXPECT_EQ(root->count(), 3u);
}

TEST_F(PlistReaderTest, EmptyKeyDoesNotReuseThePreviousKey) {
  Dictionary* root = read(plist("<dict><key>a</key><string>1</string><key></key><string>2</string></dict>"));
  ASSERT_NE(root, nullptr);
  // A reader that held on to the earlier key would have stored the second value over this one.
  EXPECT_EQ(text(root, "a"), "1");
  EXPECT_EQ(text(root, ""), "2");
}

TEST_F(PlistReaderTest, BothDoctypeFormsAreSkipped) {
  const std::string body = "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>";
  const std::string forms[] = {
      std::string(kHeader) + body,
      // The older writer closed the DOCTYPE as an empty element.
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"/>\n" +
          body,
      body,
  };
  // The three forms must read alike: the usual DOCTYPE, the one closed with a slash, and none at
  // all. If a form is refused, read gives null and text turns it into "<absent>".
  for (const auto& xml : forms) EXPECT_EQ(text(read(xml), "k"), "v") << xml;
}

TEST_F(PlistReaderTest, ArrayRoot) {
  Array* root = PlistReader::arrayWithContentsOfData(plist("<array><string>a</string><dict/><array/></array>"), "test");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->count(), 3u);
  EXPECT_EQ(root->objectAtIndexAs<String>(0)->getString(), "a");
  // Empty containers still count as items and keep their own types.
  EXPECT_NE(root->objectAtIndexAs<Dictionary>(1), nullptr);
  EXPECT_NE(root->objectAtIndexAs<Array>(2), nullptr);
}

TEST_F(PlistReaderTest, BadInputLogsOnceAndGivesNothing) {
  struct Case {
    const char* xml;
    const char* why;
  };
  // Left unclosed on purpose, so this input is both 151 dictionaries deep and truncated.
  std::string deep = "<plist><dict>";
  for (int i = 0; i < 150; ++i) deep += "<key>d</key><dict>";
  // The last entry points into `deep`, which must stay unchanged while the table is in use.
  const Case cases[] = {
      {"", "empty"},
      {"not xml at all", "no markup"},
      {"<plist><dict><key>a</key>", "truncated"},
      {"<plist><array/></plist>", "root is not a dict"},
      {deep.c_str(), "nested past the parser's depth and never closed"},
  };
  for (const auto& c : cases) {
    // Emptied for every case because the check is for exactly one line, not for at least one.
    logged_.clear();
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfData(c.xml, "bad.plist"), nullptr) << c.why;
    // ASSERT, as the next check indexes logged_[0] and would read past an empty vector.
    ASSERT_EQ(logged_.size(), 1u) << c.why;
    EXPECT_NE(logged_[0].find("bad.plist"), std::string::npos);
  }
  logged_.clear();
  // A file that cannot be read keeps the same contract as bad data: null, and one line naming it.
  EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile("missing.plist"), nullptr);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("missing.plist"), std::string::npos);
}

TEST_F(PlistReaderTest, AbsurdNestingIsRefused) {
  std::string xml = "<plist><dict><key>k</key>";
  for (int i = 0; i < 1000; ++i) xml += "<array>";
  // Every array is closed again, so the depth is all that is wrong with this input, unlike the
  // truncated one in the test above.
  for (int i = 0; i < 1000; ++i) xml += "</array>";
  xml += "</dict></plist>";
  // Either the parser or our own depth cap refuses it; both say so and nothing overflows.
  PlistReader::dictionaryWithContentsOfData(xml, "deep.plist");
  // Only the report is checked, and more than one line is allowed, since either limit may be the
  // one that speaks.
  ASSERT_FALSE(logged_.empty());
  EXPECT_NE(logged_[0].find("deep.plist"), std::string::npos);
}

}  // namespace
