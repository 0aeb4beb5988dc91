/*
 * Feeds lines of the form "path = value" to PropertyText::parse and checks the tree of
 * dictionaries, lists and texts that comes back. A good text gives a tree and a bad one gives
 * null, with the reason in the error argument. The trees are autoreleased, so the fixture clears
 * the pool after each test.
 */
#include "data/PropertyText.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;

class PropertyTextTest : public ::testing::Test {
protected:
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

// One text covers the path forms: dots open dictionaries, [] appends, and [n] names an entry,
// either an existing one or the next free one. So topShapes[0].r adds to the dictionary that
// topShapes[0].x made. Blanks around key and value and a trailing \r are dropped, and # starts a
// comment at the start of a line but not inside a value.
TEST_F(PropertyTextTest, PathsBuildNestedKeysAndLists) {
  std::string error;
  Dictionary* tree = PropertyText::parse(
      "# comment\n"
      "\n"
      "maxAngularVelocity = 3\r\n"
      "mass.vehicleBody = 10\n"
      "mass.frontWheel=1.5\n"
      "vectors[] = 0,0\n"
      "vectors[] = 64, 24\n"
      "topShapes[0].x = -20\n"
      "topShapes[0].r = 8\n"
      "topShapes[1].x = 10\n"
      "name = a # not a comment\n"
      "empty =\n",
      "truck.txt", error);
  ASSERT_NE(tree, nullptr) << error;
  EXPECT_EQ(tree->valueForKey("maxAngularVelocity")->getString(), "3");
  auto* mass = tree->objectForKeyAs<Dictionary>("mass");
  ASSERT_NE(mass, nullptr);
  EXPECT_EQ(mass->valueForKey("vehicleBody")->getString(), "10");
  EXPECT_EQ(mass->valueForKey("frontWheel")->getString(), "1.5");
  auto* vectors = tree->objectForKeyAs<Array>("vectors");
  ASSERT_EQ(vectors->count(), 2u);
  EXPECT_EQ(vectors->objectAtIndexAs<String>(1)->getString(), "64, 24");
  auto* shapes = tree->objectForKeyAs<Array>("topShapes");
  ASSERT_EQ(shapes->count(), 2u);
  EXPECT_EQ(shapes->objectAtIndexAs<Dictionary>(0)->valueForKey("r")->getString(), "8");
  EXPECT_EQ(shapes->objectAtIndexAs<Dictionary>(1)->valueForKey("x")->getString(), "10");
  EXPECT_EQ(tree->valueForKey("name")->getString(), "a # not a comment");
  EXPECT_EQ(tree->valueForKey("empty")->getString(), "");
  // Keys keep the order of their first mention, even when several lines add to the same entry.
  EXPECT_EQ(tree->allKeys(),
            (std::vector<std::string>{"maxAngularVelocity", "mass", "vectors", "topShapes", "name", "empty"}));
}

// Each text must be refused as a whole, even if its earlier lines were good. An index may not
// leave a gap, so list[1] fails on an empty list, and a name may not be both a text and a
// container.
TEST_F(PropertyTextTest, MistakesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a = 1\nno equals sign\n", "shape.txt:2: expected"},
      {"a = 1\na = 2\n", "shape.txt:2: \"a\" is set twice"},
      {"a = 1\na.b = 2\n", "shape.txt:2:"},
      {"a.b = 1\na[] = 2\n", "shape.txt:2: \"a\" is not a list"},
      {"list[1] = x\n", "shape.txt:1: \"list[1]\" skips entries"},
      {"list[] = x\nlist[0] = y\n", "shape.txt:2: \"list[0]\" is set twice"},
      {"a..b = 1\n", "shape.txt:1: bad path"},
      {"a. = 1\n", "shape.txt:1: bad path"},
      {"= 1\n", "shape.txt:1: bad path"},
      {"a[x] = 1\n", "shape.txt:1: bad index"},
      {"a[0 = 1\n", "shape.txt:1:"},
      {"list[] = x\nlist[0].y = 1\n", "shape.txt:2:"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(PropertyText::parse(c.text, "shape.txt", error), nullptr) << c.text;
    // A match at position 0 means that the error starts with the message, so a case may give just
    // the file and line and leave the wording open.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
  }
}

}  // namespace
