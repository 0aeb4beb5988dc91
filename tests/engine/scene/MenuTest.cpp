/*
 * Touches are sent through a menu holding one image item, and the order of its reactions is
 * compared as a string: S for selected, U for unselected, A for the activated callback. A
 * completed press reads SUA, so the item is back to its normal look before the callback runs. The
 * tests vary where the touch goes, whether item and menu accept it, and what the callback does to
 * the menu.
 */
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/MenuItemImage.h"

namespace engine {
namespace {

// An image item that records the menu's hook calls, as a game button subclass would see them.
class RecordingItem final : public MenuItemImage {
public:
  // The log is borrowed and must outlive the item, since the hooks and the callback write to it
  // without a null check. It is set before initialisation for the same reason.
  static RecordingItem* create(std::string* log) {
    auto* item = new RecordingItem();
    item->log_ = log;
    return autoreleaseIfInitialised(item,
                                    item->initWithNormalImage("n.png", "s.png", "d.png", [log](Ref*) { *log += "A"; }));
  }
  void selected() override {
    MenuItemImage::selected();
    *log_ += "S";
  }
  void unselected() override {
    MenuItemImage::unselected();
    *log_ += "U";
  }

private:
  std::string* log_ = nullptr;
};

class MenuTest : public kestro::test::DrawingTest {
protected:
  void SetUp() override {
    DrawingTest::SetUp();
    writePng("n.png", 40, 20);
    writePng("s.png", 40, 20);
    writePng("d.png", 40, 20);
    item = RecordingItem::create(&log);
    ASSERT_NE(item, nullptr);
    item->setPosition(100, 100);  // covers x 80..120, y 90..110
    menu = Menu::createWithItem(item);
    scene->addChild(menu);
  }
  RecordingItem* item = nullptr;
  Menu* menu = nullptr;
  std::string log;
};

TEST_F(MenuTest, PressSequences) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;
    Vec2 lift;
    const char* expected;
  };
  const Vec2 inside{110, 105}, outside{200, 200};
  // The moves leave out the press, which is the same in each case, and the lift. In "SUSUA" the
  // first U comes from leaving the item and the second S from coming back, then the lift adds U
  // and A.
  const std::vector<Case> cases = {
      {"press and lift inside", {}, inside, "SUA"},
      {"move within the item", {{85, 95}}, {85, 95}, "SUA"},
      {"move off and lift outside", {outside}, outside, "SU"},
      {"move off and back on", {outside, inside}, inside, "SUSUA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    driver.touchBegan(1, inside);
    // While the item is held, the selected image replaces the normal one; after the lift the swap
    // must have been undone.
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    for (Vec2 m : c.moves) driver.touchMoved(1, m);
    driver.touchEnded(1, c.lift);
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
  }
}

// Each obstacle is removed before the next is tried, so a touch has one reason to be ignored.
TEST_F(MenuTest, DisabledItemsHiddenMenusAndMissesIgnoreTouches) {
  item->setEnabled(false);
  EXPECT_TRUE(item->getDisabledImage()->isVisible());
  driver.touchBegan(1, {100, 100});
  driver.touchEnded(1, {100, 100});
  item->setEnabled(true);
  menu->setVisible(false);
  driver.touchBegan(2, {100, 100});
  driver.touchEnded(2, {100, 100});
  menu->setVisible(true);
  // The touch starts off the item and lifts on it. A menu that did not take the beginning of a
  // touch does not react to its end.
  driver.touchBegan(3, {10, 10});
  driver.touchEnded(3, {100, 100});
  menu->setEnabled(false);
  driver.touchBegan(4, {100, 100});
  driver.touchEnded(4, {100, 100});
  EXPECT_EQ(log, "");
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating) {
  driver.touchBegan(1, {100, 100});
  driver.touchCancelled(1);
  EXPECT_EQ(log, "SU");
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
  // The callback takes the menu out of the scene while the menu is still handling the lift.
  // Nothing after that reads menu or item, as removal may have released them; the scene and the
  // log are checked instead.
  item->setCallback([this](Ref*) {
    log += "A";
    menu->removeFromParent();
  });
  driver.touchBegan(1, {100, 100});
  driver.touchEnded(1, {100, 100});
  drawFrame();
  EXPECT_EQ(log, "SUA");
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // A second press at the same place must find nothing left to activate.
  driver.touchBegan(2, {100, 100});
  driver.touchEnded(2, {100, 100});
  EXPECT_EQ(log, "SUA");
}

TEST_F(MenuTest, ScaledAndMovedMenuHitsTheDrawnItem) {
  menu->setPosition(50, 0);
  item->setScale(2.0f);  // covers x 110..190, y 80..120
  // (185, 115) lies inside the item only when its scale counts: unscaled, it would end at x 170
  // and y 110. The second touch is at the item's position before the menu moved, and must now
  // miss, so the log holds a single press.
  driver.touchBegan(1, {185, 115});
  driver.touchEnded(1, {185, 115});
  driver.touchBegan(2, {100, 100});
  driver.touchEnded(2, {100, 100});
  EXPECT_EQ(log, "SUA");
}

}  // namespace
}  // namespace engine
