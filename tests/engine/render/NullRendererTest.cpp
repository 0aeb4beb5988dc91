/*
 * A headless scene is built from two sprite sheets, a bitmap font and a digit strip written to the
 * test directory, and the statistics of its first frame are checked against the nodes that were
 * added. The sheets are loaded first, because each batch node takes its texture from a cached
 * frame. A touch sent through the driver then presses the button, whose callback rewrites the
 * label, so a later frame reports one more glyph than the first.
 */
#include "engine/render/NullRenderer.h"

#include <gtest/gtest.h>

#include "drawing/DrawingTest.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace engine {
namespace {

using NullRendererSceneTest = kestro::test::DrawingTest;

// Sheets, batch nodes, labels and a menu in one headless scene, touched and stepped.
TEST_F(NullRendererSceneTest, ReportsWhatASmallGameScreenWouldDraw) {
  writePng("hud.png", 16, 16);
  writePng("ground.png", 16, 16);
  writePng("font.png", 16, 16);
  writePng("digits.png", 192, 22);
  const auto sheet = [](const std::string& frames) {
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
  };
  // The rects passed in are 8 by 8, the same as the source size, with no offset or rotation, so a
  // sprite covers its whole frame.
  const auto frame = [](const char* name, const char* rect) {
    return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{8,8}</string></dict>";
  };
  dir.write("hud.plist", sheet(frame("gpsDot.png", "{{0,0},{8,8}}") + frame("home.png", "{{8,0},{8,8}}") +
                               frame("homeSelected.png", "{{0,8},{8,8}}")));
  dir.write("ground.plist", sheet(frame("treasure.png", "{{0,0},{8,8}}")));
  // The ids 36, 48 and 49 are '$', '0' and '1', the characters that "$0" and "$10" need.
  dir.write("font.fnt",
            "common lineHeight=8 base=6\npage id=0 file=\"font.png\"\n"
            "char id=36 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5\n"
            "char id=48 x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5\n"
            "char id=49 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5\n");
  auto& frames = SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("hud.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("ground.plist"));

  SpriteBatchNode* hud = SpriteBatchNode::createWithTexture(frames.getSpriteFrameByName("gpsDot.png")->getTexture());
  SpriteBatchNode* ground =
      SpriteBatchNode::createWithTexture(frames.getSpriteFrameByName("treasure.png")->getTexture());
  // The z values put the ground batch (-50) first and the hud batch (0) third, with the atlas
  // label (-1) between them, which is why the checks below read calls[0] and calls[2].
  scene->addChild(ground, -50);
  scene->addChild(hud, 0);
  for (int i = 0; i < 30; ++i) hud->addChild(Sprite::createWithSpriteFrameName("gpsDot.png"), i);
  // The z of 1000 orders sprites inside the batch; the batch itself stays at -50, so they are
  // still drawn first.
  for (int i = 0; i < 10; ++i) ground->addChild(Sprite::createWithSpriteFrameName("treasure.png"), 1000);
  Label* bank = Label::createWithBMFont("font.fnt", "$0");
  scene->addChild(bank, 100);
  // A strip 192 wide holds twelve cells of 16, running from '.' (46) to '9' (57).
  LabelAtlas* timer = LabelAtlas::create("0.00", "digits.png", 16, 22, '.');
  scene->addChild(timer, -1);

  int presses = 0;
  // The counter goes up before the multiplication, so the first press writes "$10".
  auto* button = MenuItemSprite::create(Sprite::createWithSpriteFrameName("home.png"),
                                        Sprite::createWithSpriteFrameName("homeSelected.png"), nullptr,
                                        [&](Ref*) { bank->setString("$" + std::to_string(10 * ++presses)); });
  button->setPosition(100, 100);
  Menu* menu = Menu::createWithItem(button);
  scene->addChild(menu, 10000);

  drawFrame();
  // Taken by value, so the first frame's totals are still there for the comparison after later
  // frames.
  auto stats = renderer.getLastFrameStats();
  // ground batch, atlas, hud batch, button, label: five commands, one draw call each.
  EXPECT_EQ(stats.commands, 5u);
  EXPECT_EQ(stats.drawCalls, 5u);
  // Ten treasures, the four characters of "0.00", thirty dots, one button image and the two glyphs
  // of "$0" make 47. The button adds one quad although it has two images, since one is shown at a
  // time.
  EXPECT_EQ(stats.quads, 10u + 4u + 30u + 1u + 2u);
  const auto& calls = renderer.getLastFrameDrawCalls();
  EXPECT_EQ(calls[0].texture, ground->getTexture());
  EXPECT_EQ(calls[0].count, 10u);
  EXPECT_EQ(calls[2].texture, hud->getTexture());
  EXPECT_EQ(calls[2].count, 30u);

  driver.touchBegan(1, {100, 100});
  drawFrame();
  EXPECT_EQ(renderer.getLastFrameQuads()[calls[3].firstQuad].tl.u, 0.0f);  // the selected frame
  driver.touchEnded(1, {100, 100});
  driver.runFrames(3, 1.0f / 60.0f);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(bank->getString(), "$10");
  // "$10" has one glyph more than "$0", so 47 becomes 48.
  EXPECT_EQ(renderer.getLastFrameStats().quads, stats.quads + 1);
}

}  // namespace
}  // namespace engine
