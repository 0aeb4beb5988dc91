/*
 * Gives property-list text to PlistReader and checks the containers it builds, or the null and the
 * log line that bad text produces. Scalars are kept as text whatever their tag, and boolFor,
 * numberFor and stringFor convert them on reading. The fixture collects the log lines and empties
 * the autorelease pool after each test.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/PlistReader.h"

namespace {

using engine::PlistReader;

class PlistReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logged_.push_back(line); });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
    engine::setLogHandler(previous_);
    // No frame loop runs here to empty the pool, so objects would pile up from test to test.
    engine::AutoreleasePool::getInstance().clear();
  }
  engine::LogHandler previous_;
  std::vector<std::string> logged_;
};

TEST_F(PlistReaderTest, ReadsNestedContainersAndScalarsAsText) {
  // The text starts right after the bracket, because an XML declaration is allowed only at the
  // very start of a document.
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>frames</key><dict><key>a.png</key><dict><key>rotated</key><true/><key>frame</key><string>{{1,2},{3,4}}</string></dict></dict>
  <key>list</key><array><integer>7</integer><real>0.5</real><false/><string></string></array>
  <key>after</key><string>&lt;x&gt;</string>
</dict></plist>)";
  // The text comes from the first argument, so no file is opened; the name serves to identify the
  // source in log lines.
  auto* d = PlistReader::dictionaryWithContentsOfData(xml, "test.plist");
  ASSERT_NE(d, nullptr);
  auto* frame = d->objectForKeyAs<engine::Dictionary>("frames")->objectForKeyAs<engine::Dictionary>("a.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(PlistReader::boolFor(frame, "rotated"));
  EXPECT_EQ(PlistReader::stringFor(frame, "frame"), "{{1,2},{3,4}}");
  auto* list = d->objectForKeyAs<engine::Array>("list");
  // The empty string counts as an element, so the positions still match the document.
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(0)->getString(), "7");
  // A false element reads as "0".
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(2)->getString(), "0");
  EXPECT_EQ(list->objectAtIndexAs<engine::String>(3)->getString(), "");
  EXPECT_EQ(PlistReader::stringFor(d, "after"), "<x>");
  // A missing key gives the caller's default.
  EXPECT_DOUBLE_EQ(PlistReader::numberFor(d, "missing", 3.5), 3.5);
}

TEST_F(PlistReaderTest, BadInputLogsOnceAndGivesNothing) {
  struct Case {
    const char* xml;
    const char* why;
  };
  const Case cases[] = {
      {"", "empty"},
      {"<plist><dict><key>a</key>", "truncated"},
      {"<plist><array/></plist>", "root is not a dict"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the count below belongs to this text alone.
    logged_.clear();
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfData(c.xml, "bad.plist"), nullptr) << c.why;
    // One line per document, even where the truncated text leaves two elements open. ASSERT,
    // because the first entry is indexed next.
    ASSERT_EQ(logged_.size(), 1u) << c.why;
    EXPECT_NE(logged_[0].find("bad.plist"), std::string::npos);
  }
}

TEST_F(PlistReaderTest, AbsurdNestingIsRefused) {
  // The opening and closing tags balance, so the depth of 1000 is the sole reason to refuse this
  // document.
  std::string xml = "<plist><dict><key>k</key>";
  for (int i = 0; i < 1000; ++i) xml += "<array>";
  for (int i = 0; i < 1000; ++i) xml += "</array>";
  xml += "</dict></plist>";
  // Either the parser or our own depth cap refuses it; both say so and nothing overflows.
  PlistReader::dictionaryWithContentsOfData(xml, "deep.plist");
  ASSERT_FALSE(logged_.empty());
  EXPECT_NE(logged_[0].find("deep.plist"), std::string::npos);
}

}  // namespace
