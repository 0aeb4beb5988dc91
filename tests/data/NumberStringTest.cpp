/*
 * Checks a number class that holds text and parses it anew for each numeric type asked for.
 * Constructors turn values into text in the default stream format, so large doubles lose digits on
 * the way in. Conversions read the leading number as the C parsers do and leave the text
 * unchanged. The last test passes engine strings in and out, which involves the autorelease pool.
 */
#include "data/NumberString.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

namespace {

TEST(NumberStringTest, ConstructorsStoreTheStreamForm) {
  struct Case {
    NumberString value;
    const char* text;
  };
  // Doubles keep six significant digits: 1234567.0 becomes "1.23457e+06", while 123456.0 still
  // fits in plain form. Small values switch to an exponent below 0.0001. A null pointer gives
  // empty text, not "0".
  const Case cases[] = {
      {NumberString(), ""},
      {NumberString(nullptr), ""},
      {NumberString(-42LL), "-42"},
      {NumberString(3000000000LL), "3000000000"},
      {NumberString(LLONG_MIN), "-9223372036854775808"},
      {NumberString(-7L), "-7"},
      {NumberString(4294967295u), "4294967295"},
      {NumberString(INT_MIN), "-2147483648"},
      {NumberString(0.5), "0.5"},
      {NumberString(2.5), "2.5"},
      {NumberString(100.0), "100"},
      {NumberString(1234567.0), "1.23457e+06"},
      {NumberString(123456.0), "123456"},
      {NumberString(0.00001), "1e-05"},
      {NumberString(0.0001), "0.0001"},
      {NumberString(-0.125), "-0.125"},
      {NumberString(1e100), "1e+100"},
      {NumberString(0.75f), "0.75"},
      {NumberString(0.1f), "0.1"},
      {NumberString(true), "1"},
      {NumberString(false), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.getStringValue(), c.text);
}

TEST(NumberStringTest, ConversionsFollowTheCLibraryParsers) {
  struct Case {
    const char* text;
    int intValue;
    long longValue;
    unsigned uintValue;
    double doubleValue;
    bool boolValue;
  };
  // Out of range values differ by type. For 3000000000 the int wraps to 3000000000 - 4294967296 =
  // -1294967296, while the long is clamped to the 32-bit limit whatever the platform's long is. A
  // negative unsigned wraps, so "-42" gives 4294967254, but "99999999999" is clamped to the
  // maximum. Integers stop at the 'e' of "1e+06" and read 1. The word "true" has no leading number
  // and is false.
  const Case cases[] = {
      {"", 0, 0, 0u, 0.0, false},
      {"12.7", 12, 12, 12u, 12.7, true},
      {"-42", -42, -42, 4294967254u, -42.0, true},
      {"-1", -1, -1, 4294967295u, -1.0, true},
      {"  7", 7, 7, 7u, 7.0, true},
      {"\t+9x", 9, 9, 9u, 9.0, true},
      {"2", 2, 2, 2u, 2.0, true},
      {"true", 0, 0, 0u, 0.0, false},
      {"3000000000", -1294967296, INT32_MAX, 3000000000u, 3e9, true},
      {"-3000000000", 1294967296, INT32_MIN, 1294967296u, -3e9, true},
      {"99999999999", 1215752191, INT32_MAX, UINT32_MAX, 99999999999.0, true},
      {"- 5", 0, 0, 0u, 0.0, false},
      {"1e+06", 1, 1, 1u, 1e6, true},
  };
  for (const auto& c : cases) {
    NumberString value;
    value.setStringValue(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value.intValue(), c.intValue);
    EXPECT_EQ(value.longValue(), c.longValue);
    EXPECT_EQ(value.uintValue(), c.uintValue);
    EXPECT_DOUBLE_EQ(value.doubleValue(), c.doubleValue);
    EXPECT_FLOAT_EQ(value.floatValue(), static_cast<float>(c.doubleValue));
    EXPECT_EQ(value.boolValue(), c.boolValue);
    EXPECT_EQ(value.getStringValue(), c.text) << "conversions never change the text";
  }
}

TEST(NumberStringTest, StringObjectsInAndOut) {
  NumberString value(engine::String::create("0.25"));
  EXPECT_EQ(value.getStringValue(), "0.25");
  // The cast picks the string overload, and null must clear the earlier text.
  value = static_cast<const engine::String*>(nullptr);
  EXPECT_TRUE(value.empty());
  value = engine::String::create("1000000000000");
  EXPECT_EQ(value.longLongValue(), 1000000000000LL);

  engine::String* stored = value.getCCS();
  EXPECT_EQ(stored->getString(), "1000000000000");
  EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(stored));
  // The test has no fixture to drain the pool, so it does so itself, after the last use of the
  // stored string.
  engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
