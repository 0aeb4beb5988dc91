// A truck's entry read and checked with no physics world at all: the shipped trucks, and the slips
// a level author makes in one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PropertyText.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "vehicle/VehicleTruckDefinition.h"

namespace {

class VehicleTruckDefinitionTest : public ::testing::Test {
protected:
  // Entries, strings and arrays are passed about here as raw pointers that no test releases.
  // Clearing the pool after each test drops what was autoreleased, so a pointer from shippedEntry
  // must not be kept past its own test.
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

  // Truck n's entry as the content sources give it (the packer copies it as it stands).
  static engine::Dictionary* shippedEntry(int n) {
    // The directory becomes a std::string first, so that each + after it concatenates text.
    const std::string file = std::string(KESTRO_TRUCK_SOURCES) + "/" + std::to_string(n) + ".txt";
    std::string text, error;
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // A failure here is therefore only recorded and the function carries on, so a caller may still
    // be handed null.
    EXPECT_TRUE(engine::FileUtils::readWholeFile(file, text)) << file;
    engine::Dictionary* entry = PropertyText::parse(text, file, error);
    EXPECT_NE(entry, nullptr) << error;
    return entry;
  }
};

TEST_F(VehicleTruckDefinitionTest, ShippedTrucksReadWholeAndPassTheChecks) {
  for (int n = 1; n <= 8; ++n) {
    std::string problem;
    // parse gives an optional: empty when something cannot be read, with the reason left in
    // problem. Values that read well but are unusable are reported later, by validate.
    const auto truck = VehicleTruckDefinition::parse(shippedEntry(n), problem);
    ASSERT_TRUE(truck) << "truck " << n << ": " << problem;
    // Comparing with an empty list, instead of asking empty(), makes a failure print the problems
    // themselves.
    EXPECT_EQ(truck->validate(), std::vector<std::string>{}) << "truck " << n;
    EXPECT_EQ(truck->frontWheelRadius, 38.5f) << n;
    EXPECT_FALSE(truck->topShapes.empty()) << n;
    EXPECT_FALSE(truck->bottomShapes.empty()) << n;
  }

  std::string problem;
  const auto first = VehicleTruckDefinition::parse(shippedEntry(1), problem);
  ASSERT_TRUE(first);
  // These comparisons are exact, so the f suffix matters: 57.1429 as a double is a different
  // number from the single-precision value the reader stores. Whole numbers such as 980000 are
  // exact in both and need no suffix.
  EXPECT_EQ(first->mass.vehicleBody, 57.1429f);
  EXPECT_EQ(first->mass.rearWheel, 11.4286f);
  EXPECT_EQ(first->maxWheelTorque, 980000);
  EXPECT_EQ(first->coastingWheelTorque, 19600);
  EXPECT_EQ(first->springConstantFront, 2008.1633f);
  EXPECT_EQ(first->rearMountOffset.x, -70);
  EXPECT_EQ(first->frontWheelOffset.y, -70);
  EXPECT_EQ(first->frontSuspensionMinimumScale, 0.3f);
  // The sizes are asserted, not just expected, because the lines below index up to the last of the
  // six circles.
  ASSERT_EQ(first->topShapes.size(), 6u);
  ASSERT_EQ(first->bottomShapes.size(), 3u);
  // A point is read in single precision and widened, not read as a double.
  EXPECT_EQ(first->topShapes[0].centre.y, static_cast<double>(-6.475f));
  EXPECT_EQ(first->topShapes[5].centre.x, 112);
  EXPECT_EQ(first->bottomShapes[1].radius, 15.75f);

  const auto last = VehicleTruckDefinition::parse(shippedEntry(8), problem);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->mass.vehicleBody, 73.1429f);
  EXPECT_EQ(last->maxWheelTorque, 1225000);
}

// The keys the packer lets through are exactly the ones the reader needs: each is required, none
// is missing from the list, and the shipped trucks use no other.
TEST_F(VehicleTruckDefinitionTest, TheListedKeysAreWhatAnEntryMustHold) {
  // Writes a property text with one line for each listed key, leaving out the one given. The key
  // is compared before its brackets are filled in, so left must be spelled as in the list.
  const auto textWithout = [](const std::string& left) {
    std::string text;
    for (std::string key : VehicleTruckDefinition::keys()) {
      if (key == left) continue;
      // "[]" in a listed key stands for any element of a list. Putting 0 there gives the text one
      // real element, enough to show that the key is needed.
      if (const auto at = key.find("[]"); at != std::string::npos) key.replace(at, 2, "[0]");
      // The same 2 serves for each key because these entries are only parsed. It would not do for
      // validate: a mount and its wheel would both lie at (2, 2), at distance 0.
      text += key + " = 2\n";
    }
    return text;
  };
  std::string error, problem;
  // The complete text has to be accepted first. Otherwise the refusals in the loop below could
  // have some other cause than the key left out.
  ASSERT_TRUE(VehicleTruckDefinition::parse(PropertyText::parse(textWithout(""), "all", error), problem)) << problem;
  for (const std::string& key : VehicleTruckDefinition::keys()) {
    // The text itself must still be well formed, so that the refusal on the next line comes from
    // the truck reader and not from the text parser.
    engine::Dictionary* entry = PropertyText::parse(textWithout(key), key, error);
    ASSERT_NE(entry, nullptr) << error;
    EXPECT_FALSE(VehicleTruckDefinition::parse(entry, problem)) << key << " is not required";
  }
  for (int n = 1; n <= 8; ++n) {
    const std::string file = std::string(KESTRO_TRUCK_SOURCES) + "/" + std::to_string(n) + ".txt";
    std::string text;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(file, text)) << file;
    std::vector<PropertyText::Entry> entries;
    // The last argument collects the entries with their paths. Each path is looked up in keys() as
    // it stands, so both must spell list elements the same way.
    ASSERT_NE(PropertyText::parse(text, file, error, &entries), nullptr) << error;
    for (const auto& entry : entries)
      EXPECT_EQ(VehicleTruckDefinition::keys().count(entry.path), 1u) << file << ": " << entry.path;
  }
}

TEST_F(VehicleTruckDefinitionTest, SlipsInAnEntryAreNamedByTheirPath) {
  // Each case changes one value of truck 1. The sizes are chosen to reach the intended check: 1e40
  // is beyond the single-precision maximum of about 3.4e38 and fails to read, while 1e30, 1e-20
  // and 1e-30 still fit, read as non-zero numbers and are caught by the range check.
  const struct {
    const char* section;  // null: the entry itself
    const char* key;
    const char* value;  // null removes the key
    bool parses;
    const char* problem;  // the first one found
  } cases[] = {
      // Missing or not numbers: nothing to check.
      {nullptr, "maxAngularVelocity", nullptr, false, "maxAngularVelocity is missing or not a number"},
      {nullptr, "graphics", nullptr, false, "graphics/frontSuspensionMinimumScale is missing"},
      {nullptr, "bottomShapes", nullptr, false, "bottomShapes is missing"},
      {"wheels", "maxWheelRate", "fast", false, "wheels/maxWheelRate is missing or not a number"},
      {"wheels", "frontWheelRadius", "12abc", false, "wheels/frontWheelRadius is missing"},
      {"graphics", "vehicleSpriteOffset_y", "nan", false, "graphics/vehicleSpriteOffset_y is missing"},
      {"wheels", "maxWheelTorque", "1e40", false, "wheels/maxWheelTorque is missing"},  // no single-precision number
      // Numbers the physics world cannot be trusted with.
      {"mass", "rearWheel", "0", true, "mass/rearWheel is 0, outside 0.01 .. 1e+06"},
      {"mass", "vehicleBody", "1e-30", true, "mass/vehicleBody is 1e-30, outside 0.01 .. 1e+06"},
      {"friction", "vehicleBody", "-1", true, "friction/vehicleBody is -1, outside 0 .. 100"},
      {"elasticity", "frontWheel", "50", true, "elasticity/frontWheel is 50, outside 0 .. 2"},
      {"wheels", "rearWheelRadius", "1e-20", true, "wheels/rearWheelRadius is 1e-20, outside 0.5 .. 10000"},
      {"wheels", "springDampingFrontWheel", "-1e9", true, "wheels/springDampingFrontWheel is -1e+09, outside"},
      {"wheels", "rearWheelOffset_x", "1e30", true, "wheels/rearWheelOffset_x is 1e+30, outside"},
      {nullptr, "balanceStabilizationFactor", "-2e4", true, "balanceStabilizationFactor is -20000, outside"},
      // Numbers fine one by one that blow the truck up together.
      {"wheels", "springConstantFrontWheel", "1e7", true,
       "wheels/springConstantFrontWheel is 1e+07, too stiff for its masses (at most 137143)"},
      {"wheels", "rearSuspensionMountOffsetOnVehicle_y", "-69.5", true,
       "wheels/rearSuspensionMountOffsetOnVehicle is 0.5 from its wheel, less than 1"},
  };
  for (const auto& c : cases) {
    // A new entry for each case keeps the slip of one from showing up in the next.
    engine::Dictionary* entry = shippedEntry(1);
    engine::Dictionary* dict = c.section ? entry->objectForKeyAs<engine::Dictionary>(c.section) : entry;
    ASSERT_NE(dict, nullptr) << c.section;
    if (c.value)
      dict->setObject(engine::String::create(c.value), c.key);
    else
      dict->removeObjectForKey(c.key);
    std::string problem;
    const auto truck = VehicleTruckDefinition::parse(entry, problem);
    EXPECT_EQ(truck.has_value(), c.parses) << c.key;
    if (!c.parses) {
      // rfind with position 0 tests whether the text starts with the expected words, so a case may
      // leave out the end of a long message.
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.key << ": " << problem;
      // There is no truck to validate after a refused parse, and the optional must not be
      // dereferenced.
      continue;
    }
    const std::vector<std::string> problems = truck->validate();
    ASSERT_FALSE(problems.empty()) << c.key;
    // Only the first problem is compared; one bad value may bring others after it.
    EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << c.key << ": " << problems.front();
  }
}

TEST_F(VehicleTruckDefinitionTest, ChassisCirclesAreCheckedOneByOne) {
  const struct {
    const char* key;
    const char* value;
    bool parses;
    const char* problem;
  } cases[] = {
      {"r", "-1", false, "topShapes/2/r is missing or not a number"},
      {"x", "", false, "topShapes/2/x is missing"},
      {"y", "2e4", true, "topShapes/2 is outside +-10000"},
      {"r", "1e5", true, "topShapes/2 is outside +-10000"},
  };
  for (const auto& c : cases) {
    engine::Dictionary* entry = shippedEntry(1);
    // Elements are counted from 0 in the messages too: this is the third circle, reported as
    // topShapes/2.
    auto* circle = entry->objectForKeyAs<engine::Array>("topShapes")->objectAtIndexAs<engine::Dictionary>(2);
    circle->setObject(engine::String::create(c.value), c.key);
    std::string problem;
    const auto truck = VehicleTruckDefinition::parse(entry, problem);
    // Must stop the test on a mismatch, since the next line dereferences truck whenever the case
    // expects it to parse.
    ASSERT_EQ(truck.has_value(), c.parses) << c.key << "=" << c.value;
    // A negative radius is already refused by parse, while a value that is too large comes from
    // validate, so the message is taken from whichever of the two should speak. at(0) throws on an
    // empty list, which fails the test.
    const std::string found = c.parses ? truck->validate().at(0) : problem;
    EXPECT_EQ(found.rfind(c.problem, 0), 0u) << c.key << "=" << c.value << ": " << found;
  }
}

TEST_F(VehicleTruckDefinitionTest, EveryProblemIsListedInTheOrderChecked) {
  engine::Dictionary* entry = shippedEntry(1);
  auto* wheels = entry->objectForKeyAs<engine::Dictionary>("wheels");
  wheels->setObject(engine::String::create("1e8"), "springConstantRearWheel");
  // Puts the front mount exactly on its wheel at (70, -70), which gives the distance of 0 expected
  // below.
  wheels->setObject(engine::String::create("70"), "frontSuspensionMountOffsetOnVehicle_x");
  wheels->setObject(engine::String::create("-70"), "frontSuspensionMountOffsetOnVehicle_y");
  // Edited last but reported first: the order follows the checks, with ranges before mount
  // distances and those before stiffness, and not the order of the edits.
  entry->objectForKeyAs<engine::Dictionary>("elasticity")->setObject(engine::String::create("5"), "rearWheel");
  std::string problem;
  const auto truck = VehicleTruckDefinition::parse(entry, problem);
  ASSERT_TRUE(truck) << problem;
  const std::vector<std::string> problems = truck->validate();
  // The exact count also shows that 1e8 lies within the spring constant's own range and is refused
  // just once, for being too stiff.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].rfind("elasticity/rearWheel is 5", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("wheels/frontSuspensionMountOffsetOnVehicle is 0 from", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("wheels/springConstantRearWheel is 1e+08, too stiff", 0), 0u) << problems[2];
}

}  // namespace
