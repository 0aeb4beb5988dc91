/*
 * Checks reference counting through objects that report their own destruction. A new object starts
 * with a count of one. Autorelease hands that reference to the pool, clear() gives it up, and
 * RefPtr holds references of its own. The fixture's death counter shows when an object is really
 * gone.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

struct Tracked : engine::Ref {
  // The counter is only pointed to, so it must outlive the object.
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

class RefTest : public ::testing::Test {
protected:
  // Draining here lets leftover objects die while the death counter of the fixture still exists.
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
  int deaths = 0;
};

TEST_F(RefTest, AutoreleasedObjectLivesUntilThePoolDrains) {
  auto* object = new Tracked(&deaths);
  object->autorelease();
  EXPECT_EQ(deaths, 0);
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, RetainedObjectSurvivesTheDrainAndDiesOnRelease) {
  engine::RefPtr<Tracked> keeper;
  {
    auto* object = new Tracked(&deaths);
    object->autorelease();
    keeper = object;
  }
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(deaths, 0);
  // The pool has given up its reference, so the one left belongs to the keeper.
  EXPECT_EQ(keeper->getReferenceCount(), 1u);
  keeper.reset();
  EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, AutoreleaseDuringDrainWaitsForTheNextFrame) {
  struct Reautoreleasing : engine::Ref {
    explicit Reautoreleasing(engine::Ref* other) : other_(other) {}
    // This runs while the pool is being drained, so it adds an entry to the pool in the middle of
    // clear().
    ~Reautoreleasing() override { other_->autorelease(); }
    engine::Ref* other_;
  };
  // The creation reference is passed on by the other object's destructor, so nothing else releases
  // this one.
  auto* later = new Tracked(&deaths);
  (new Reautoreleasing(later))->autorelease();
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(later));
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, RefPtrCopiesAndMovesKeepTheCountRight) {
  auto* object = new Tracked(&deaths);  // count 1, owned by this test
  {
    engine::RefPtr<Tracked> a(object);
    engine::RefPtr<Tracked> b = a;
    EXPECT_EQ(object->getReferenceCount(), 3u);
    // A move hands over the reference: the source becomes empty and the count stays at 3.
    engine::RefPtr<Tracked> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(object->getReferenceCount(), 3u);
    // Both pointers already hold the same object, so one reference is taken and one dropped,
    // leaving 3.
    a = c;
    EXPECT_EQ(object->getReferenceCount(), 3u);
  }
  EXPECT_EQ(object->getReferenceCount(), 1u);
  object->release();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
