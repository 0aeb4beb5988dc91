#include "engine/scene/LayoutReflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

class LayoutReflowTest : public kestro::test::EngineTest {};

Node* piece(Node& parent, Vec2 anchor, Vec2 position, Size size = {100, 60}) {
  Node* node = Node::create();
  node->setContentSize(size);
  node->setAnchorPoint(anchor);
  node->setPosition(position);
  parent.addChild(node);
  return node;
}

bool apart(const Rect& a, const Rect& b) {
  return a.getMaxX() <= b.getMinX() + 1e-3f || b.getMaxX() <= a.getMinX() + 1e-3f ||
         a.getMaxY() <= b.getMinY() + 1e-3f || b.getMaxY() <= a.getMinY() + 1e-3f;
}

bool inside(const Rect& r, Size window) {
  return r.getMinX() >= -1e-3f && r.getMinY() >= -1e-3f && r.getMaxX() <= window.width + 1e-3f &&
         r.getMaxY() <= window.height + 1e-3f;
}

// A HUD-like screen laid out at 1024x768: pieces at the corners, the edges and the centre,
// some inside holders at the origin (a menu, a layer).
struct Screen {
  engine::RefPtr<Node> root{Node::create()};
  std::vector<Node*> pieces;
  Node* holder = nullptr;
  Screen() {
    Node& r = *root;
    holder = Node::create();  // a holder at the origin, as the HUD and the menus are
    r.addChild(holder);
    engine::Layer* layer = engine::Layer::create();  // window-sized, at the origin
    layer->setContentSize({1024, 768});
    holder->addChild(layer);
    pieces = {piece(r, {0, 1}, {0, 768}),           piece(r, {1, 0}, {1024, 0}),
              piece(*holder, {1, 0}, {904, 0}),     piece(*holder, {0.5f, 0.5f}, {512, 384}),
              piece(*layer, {0.5f, 1}, {512, 768}), piece(*layer, {0, 0}, {0, 0}, {150, 230})};
    pieces.back()->setScale(1.5f);
  }
  std::vector<Rect> boxes() const {
    std::vector<Rect> out;
    for (Node* p : pieces) out.push_back(p->getBoundingBox());  // every holder sits at the origin
    return out;
  }
};

TEST_F(LayoutReflowTest, PiecesStayApartAndOnScreenAtEveryShape) {
  const Size design{1024, 768};
  for (const Size to : {Size{844, 390}, Size{1280, 800}, Size{2560, 1080}, Size{800, 600}, Size{390, 844}}) {
    SCOPED_TRACE(std::to_string(to.width) + "x" + std::to_string(to.height));
    Screen screen;
    engine::LayoutReflow reflow;
    reflow.apply(*screen.root, design, to);
    const std::vector<Rect> boxes = screen.boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(inside(boxes[i], to)) << "piece " << i;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_TRUE(apart(boxes[i], boxes[j])) << i << " and " << j;
    }
    // Edges stay edges, the centre stays the centre.
    EXPECT_FLOAT_EQ(screen.pieces[1]->getBoundingBox().getMaxX(), to.width);
    EXPECT_FLOAT_EQ(screen.pieces[0]->getBoundingBox().getMaxY(), to.height);
    EXPECT_FLOAT_EQ(screen.pieces[3]->getPosition().x, to.width / 2);
  }
}

TEST_F(LayoutReflowTest, ThereAndBackAgainPutsEveryPieceWhereItWas) {
  Screen screen;
  const std::vector<Rect> before = screen.boxes();
  engine::LayoutReflow reflow;
  const Size a{1024, 768}, b{844, 390}, c{390, 844};
  reflow.apply(*screen.root, a, b);
  reflow.apply(*screen.root, b, c);
  reflow.apply(*screen.root, c, a);
  const std::vector<Rect> after = screen.boxes();
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].origin.x, before[i].origin.x, 1e-2) << i;
    EXPECT_NEAR(after[i].origin.y, before[i].origin.y, 1e-2) << i;
    EXPECT_NEAR(after[i].size.width, before[i].size.width, 1e-2) << i;
  }
  // The window-sized layer took each size on the way.
  EXPECT_EQ(screen.holder->getChildren().front()->getContentSize(), a);
}

TEST_F(LayoutReflowTest, APiecePlacedAnewByItsCodeIsTakenAsLaidOutAtThatSize) {
  Screen screen;
  engine::LayoutReflow reflow;
  Node* moved = screen.pieces[1];
  reflow.apply(*screen.root, {1024, 768}, {512, 384});
  // Its code lays it out again for 512x384: lower right corner, full size.
  moved->setPosition(512, 0);
  moved->setScale(1);
  reflow.apply(*screen.root, {512, 384}, {1024, 768});
  EXPECT_EQ(moved->getPosition(), Vec2(1024, 0));
  EXPECT_FLOAT_EQ(moved->getScaleX(), 2.0f);
}

}  // namespace
