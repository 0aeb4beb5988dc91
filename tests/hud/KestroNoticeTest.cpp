// The notice across the top of the window: a line too long for the window is made smaller, never
// cut at its edges.
#include "hud/KestroNotice.h"

#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "hud/HudGameTest.h"

namespace {

class KestroNoticeTest : public kestro::test::HudGameTest {};

TEST_F(KestroNoticeTest, ALongLineFitsTheWindowAndAShortOneKeepsItsSize) {
  const float window = engine::Director::getInstance().getWinSize().width;
  manager->showNotice("Saved");
  engine::Label* label = manager->getNotice()->getLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->getScale(), 0.45f);
  manager->showNotice("This run cannot be raced: " + std::string(40, 'x') +
                      " the run was simulated on another build, whose math library computes sines and powers "
                      "apart from this build's: only a build of its own kind can reproduce it");
  EXPECT_LT(label->getScale(), 0.45f);
  EXPECT_LE(label->getContentSize().width * label->getScale(), window);
}

}  // namespace
