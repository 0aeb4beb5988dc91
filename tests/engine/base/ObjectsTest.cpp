/*
 * Checks the engine's dictionary and array: the order of their entries, lookups by kind, and what
 * happens on replacement, removal and a missing entry. The containers and strings come from
 * create() and are left to the autorelease pool, which the fixture drains after each test.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;

class ObjectsTest : public ::testing::Test {
protected:
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

TEST_F(ObjectsTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
  auto* d = Dictionary::create();
  d->setObject(String::create("1"), "b");
  d->setObject(String::create("2"), "a");
  d->setObject(String::create("3"), "c");
  // Setting an existing key changes the value but keeps its place, so "b" stays first.
  d->setObject(String::create("4"), "b");
  EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(d->valueForKey("b")->getString(), "4");
  d->removeObjectForKey("a");
  EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "c"}));
  // Removing "a" moves "c" up, so this lookup would fail if stored positions were not updated.
  EXPECT_EQ(d->valueForKey("c")->getString(), "3");
  EXPECT_EQ(d->objectForKey("a"), nullptr);
  EXPECT_EQ(d->count(), 2u);
}

TEST_F(ObjectsTest, DictionaryTypedLookupRefusesOtherKinds) {
  auto* d = Dictionary::create();
  d->setObject(Array::create(), "list");
  // The entry exists but is not a string, so the lookup gives null rather than a wrongly cast
  // object.
  EXPECT_EQ(d->valueForKey("list"), nullptr);
  EXPECT_NE(d->objectForKeyAs<Array>("list"), nullptr);
}

TEST_F(ObjectsTest, ArrayIndexesIteratesAndRemoves) {
  auto* a = Array::create();
  auto* x = String::create("x");
  auto* y = String::create("y");
  a->addObject(x);
  a->addObject(y);
  a->insertObject(String::create("w"), 0);
  ASSERT_EQ(a->count(), 3u);
  EXPECT_EQ(a->objectAtIndexAs<String>(0)->getString(), "w");
  // An index equal to the count is just past the end and gives null.
  EXPECT_EQ(a->objectAtIndex(3), nullptr);
  EXPECT_EQ(a->indexOfObject(y), 2u);
  a->removeObject(x);
  std::string joined;
  // The static cast is valid because the array holds only strings.
  for (const auto& item : *a) joined += static_cast<String*>(item.get())->getString();
  EXPECT_EQ(joined, "wy");
}

}  // namespace
