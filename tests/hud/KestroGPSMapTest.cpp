/*
 * Checks the GPS map's panel, recorded outline, dots, treasure markers, speed text and visibility.
 * Loading a world script sets the world's extent and, between startGPS and stopGPS, records the
 * points that activation turns into outline lines. Expected positions come from the map's own
 * origin, maximum and inverse scale, so they follow the window size. Some tests feed hand-made
 * points through setMapData and activateGPSMap, in that order, because activation uses the points
 * up. The dots live in the HUD batch node and the outline in the input layer, so hiding or
 * destroying the map has to reach both.
 */
#include "hud/KestroGPSMap.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudGameTest.h"
#include "interfaces/GameMode.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

using engine::Color3B;
using engine::Sprite;
using engine::Vec2;
using kestro::test::kFrame;

// Stands for broken input, both as a map coordinate and as a speed.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The game on short worlds whose shapes are recorded for the map: a cash-bonus track that
// climbs (0_7), one laid without recording (0_8) and one of a single shape (0_9), beside a normal race (0_2).
class KestroGPSMapTest : public kestro::test::HudGameTest {
protected:
  // Builds each script from shared pieces. The first piece lays one slab, flat adds two more
  // shapes, and 0_7 lifts its last shape by 300 so that the world has height as well as width. 0_9
  // stops after the slab, which leaves a world of zero extent.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    const std::string first =
        "shape name=slab sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\nmove by=-700,0\nvsp\n"
        "move by=700,0\n";
    const std::string flat = first + "shape angle=0\nshape angle=0\n";
    return {{"menu", flat},
            {"garage", flat},
            {"0_8", flat},
            {"0_2", flat + "vehicleFinishPoint flag=YES\nshape angle=0\n"},
            {"0_7", "startGPS\n" + first + "shape angle=0\nmove by=0,300\nshape angle=0\nstopGPS\n"},
            {"0_9", "startGPS\n" + first + "stopGPS\n"}};
  }

  KestroGPSMap* gps() const { return hud()->getGpsMap(); }
  // The panel on screen, scaled.
  Vec2 panelSize() const {
    return {gps()->getContentSize().width * gps()->getScaleX(), gps()->getContentSize().height * gps()->getScaleY()};
  }
  Vec2 worldMin() const {
    const cpVect v = manager->getKestroPhysics()->getMinWorldCoords();
    return {float(v.x), float(v.y)};
  }
  Vec2 worldMax() const {
    const cpVect v = manager->getKestroPhysics()->getMaxWorldCoords();
    return {float(v.x), float(v.y)};
  }
  // The world point at fractions of the world's extent.
  Vec2 worldAt(float fx, float fy) const {
    // Fractions outside 0 to 1 are allowed and give points beyond the world: with x running from 0
    // to 1000, 1.5 gives 1500 and -0.2 gives -200.
    const Vec2 lo = worldMin(), hi = worldMax();
    return {lo.x + fx * (hi.x - lo.x), lo.y + fy * (hi.y - lo.y)};
  }
  // The world point whose map position is the map origin plus d.
  Vec2 worldForMapStep(Vec2 d) const {
    // Undoes the map's scaling. With an inverse scale of 0.1, a map step of 20 becomes 200 world
    // units. Both scales must be nonzero, so this is used on 0_7 and not on a world of a single
    // shape.
    const Vec2 inv = gps()->getInvScale();
    return worldMin() + Vec2{d.x / inv.x, d.y / inv.y};
  }
  // Activates again on hand-made map data.
  void activateWith(const std::vector<Vec2>& points) {
    // The points are set before every activation, because the map's own list is empty after the
    // previous one.
    MinimapTrack track;
    for (Vec2 p : points) track.addMapPoint(cpv(p.x, p.y), {215, 215, 215, 255});
    gps()->setMapData(track);
    gps()->activateGPSMap();
  }
  // Gives an empty list both for a layer without vertices and for no layer at all. A test that
  // cares about the difference must look at getOutlineLayer() itself.
  std::vector<Vec2> outline() const {
    std::vector<Vec2> points;
    const MinimapOutlineLayer* layer = gps()->getOutlineLayer();
    for (int i = 0; layer && i < layer->getCount(); ++i)
      points.push_back({layer->getVertices()[i].x, layer->getVertices()[i].y});
    return points;
  }
  int mapLogLines() const {
    // The log keeps growing during a test, so a test that wants the count for one step clears
    // logged first.
    int n = 0;
    for (const auto& line : logged) n += line.find("KestroGPSMap") != std::string::npos;
    return n;
  }
  static void expectNear(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  }
};

TEST_F(KestroGPSMapTest, PanelSitsAtTheTopCentreWithItsDotsAndLabels) {
  // The panel is at its natural size in a window 960 wide and grows in proportion, so a width of
  // 1440 gives a scale of 1.5.
  const float k = win().width / 960.0f;
  EXPECT_EQ(gps()->getParent(), manager->getHudLayer());
  EXPECT_EQ(gps()->getLocalZOrder(), -1);
  EXPECT_EQ(gps()->getAnchorPoint(), Vec2(0.5f, 1.0f));
  EXPECT_EQ(gps()->getPosition(), Vec2(win().width * 0.5f, win().height));
  EXPECT_FLOAT_EQ(gps()->getScaleX(), k);
  EXPECT_FLOAT_EQ(gps()->getScaleY(), k);
  EXPECT_EQ(gps()->getOpacity(), 155);
  ASSERT_GT(panelSize().x, 0.0f);
  // The panel hangs from the top centre, so half of the unused width lies on its left. In a window
  // 960 wide, a panel of 300 would start at x = 330.
  expectNear(gps()->getBottomLeftCornerPosition(), {(win().width - panelSize().x) * 0.5f, win().height - panelSize().y},
             "lower-left corner");
  expectNear(gps()->getTopLeftCornerPosition(), {(win().width - panelSize().x) * 0.5f, win().height},
             "upper-left corner");

  const struct {
    const char* name;
    Sprite* dot;
    // The player's dot is drawn over the ghost's, and the ghost's over the computer's, which
    // decides what is seen when they meet.
    int z;
  } dots[] = {{"vehicle", gps()->getVehicleGPSDot(), 100},
              {"ghost", gps()->getVehicleGPSDotGhost(), 99},
              {"computer", gps()->getVehicleGPSDotComputer(), 98}};
  for (const auto& d : dots) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(d.dot, nullptr);
    EXPECT_TRUE(shows(d.dot, "gpsDot.png"));
    EXPECT_EQ(d.dot->getParent(), hudBatchNode());
    EXPECT_EQ(d.dot->getLocalZOrder(), d.z);
    EXPECT_FLOAT_EQ(d.dot->getScale(), float(win().width * 0.5 / 500.0));
  }

  ASSERT_NE(gps()->getNameLabel(), nullptr);
  EXPECT_EQ(gps()->getNameLabel()->getParent(), gps());
  EXPECT_EQ(gps()->getNameLabel()->getPosition(), Vec2(92, 84));
  ASSERT_NE(gps()->getSpeedLabel(), nullptr);
  EXPECT_EQ(gps()->getSpeedLabel()->getString(), "0");
  // The number ends just left of the "mph" unit (right-aligned at width - 8), not inside it.
  const float unitLeft = gps()->getContentSize().width - 8 - gps()->getMphLabel()->getContentSize().width * 0.3f;
  // Together with the next line this keeps the number's end within 8 units left of the unit,
  // neither touching it nor drifting away.
  EXPECT_LT(gps()->getSpeedLabel()->getPosition().x, unitLeft);
  EXPECT_GT(gps()->getSpeedLabel()->getPosition().x, unitLeft - 8);
  EXPECT_FLOAT_EQ(gps()->getSpeedLabel()->getPosition().y, 7 - 1) << "on the unit's foot, off the frame";
  EXPECT_EQ(gps()->getSpeedLabel()->getColor(), Color3B(215, 215, 215));
}

TEST_F(KestroGPSMapTest, CashBonusTrackShowsItsRecordedOutlineInTheInnerArea) {
  loadWorld(7, "0_7");
  ASSERT_EQ(manager->getGameMode(), GameModeCashBonusRace);
  ASSERT_TRUE(gps()->isVisible());
  // A world without width or height would make the mapping checks below meaningless, so the test
  // stops here in that case.
  ASSERT_LT(worldMin().x, worldMax().x);
  ASSERT_LT(worldMin().y, worldMax().y);

  // The world's centres span an inner area of 90 % by 55 % of the panel, centred on it.
  const Vec2 inner{float(panelSize().x * 0.9), float(panelSize().y * 0.55)};
  // The space left over is shared equally by both sides. On a panel of 400 by 100 the inner area
  // is 360 by 55, and the origin lies 20 in from the left and 22.5 up from the bottom.
  expectNear(gps()->getMapOrigin(), gps()->getBottomLeftCornerPosition() + (panelSize() - inner) * 0.5f, "map origin");
  expectNear(gps()->getMapMax() - gps()->getMapOrigin(), inner, "inner area");
  expectNear(gps()->hudMapPointForWorldMapPoint(worldAt(0.5f, 0.25f)),
             gps()->getMapOrigin() + Vec2{inner.x * 0.5f, inner.y * 0.25f}, "a point inside");

  // Every outline vertex is the map position of a recorded point, in white, in record order.
  MinimapOutlineLayer* layer = gps()->getOutlineLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), input());
  EXPECT_EQ(layer->getLocalZOrder(), 2);
  const std::vector<Vec2> lines = outline();
  ASSERT_GE(lines.size(), 8u);
  // Every two vertices form one separate line, so an odd count would mean a line without an end.
  ASSERT_EQ(lines.size() % 2, 0u);
  const MinimapTrack& recorded = manager->getMinimapTrack();
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(layer->getVertices()[i].color, engine::Color4B(255, 255, 255, 255));
    bool found = false;
    // The search starts at the last match and not after it, because a point that ends one line is
    // usually repeated as the start of the next. Starting one further on would lose such points.
    for (std::size_t j = next; j < recorded.points().size() && !found; ++j) {
      const Vec2 m = gps()->hudMapPointForWorldMapPoint(recorded.points()[j].point);
      if (std::fabs(m.x - lines[i].x) < 1e-3f && std::fabs(m.y - lines[i].y) < 1e-3f) found = true, next = j;
    }
    EXPECT_TRUE(found) << "outline vertex " << i << " is no recorded point after the previous one";
  }
  // Each line is longer than a map unit and no jump.
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    // A step becomes a line once it exceeds 1 map unit on either axis, but it counts as a jump
    // when it exceeds 10 on both.
    const Vec2 d = lines[i + 1] - lines[i];
    EXPECT_TRUE(std::fabs(d.x) > 1 || std::fabs(d.y) > 1) << "line " << i / 2;
    EXPECT_FALSE(std::fabs(d.x) > 10 && std::fabs(d.y) > 10) << "line " << i / 2;
  }
  EXPECT_TRUE(gps()->getMapPoints().empty()) << "activation consumes the points";

  EXPECT_EQ(gps()->getNameLabel()->getString(), "Free Money");
  engine::LabelAtlas* timer = hud()->getRaceTimer()->getRaceTimerAtlas();
  ASSERT_NE(timer, nullptr);
  expectNear(timer->getPosition(), gps()->getBottomLeftCornerPosition(), "race timer");
  EXPECT_EQ(timer->getAnchorPoint(), Vec2(-0.15f, -0.55f)) << "lifted off the map's frame";
  EXPECT_FLOAT_EQ(timer->getScale(), gps()->getScale() * 0.55f);
  // Activation on a properly recorded track must be silent.
  EXPECT_EQ(mapLogLines(), 0);
}

TEST_F(KestroGPSMapTest, StepsBetweenPointsDrawJumpOrMerge) {
  loadWorld(7, "0_7");
  // Map steps from the map origin, and the lines they should give.
  const struct {
    const char* name;
    std::vector<Vec2> steps;
    std::vector<Vec2> lines;
  } cases[] = {
      {"20 by 15 jumps", {{0, 0}, {20, 15}}, {}},
      {"20 by 5 draws", {{0, 0}, {20, 5}}, {{0, 0}, {20, 5}}},
      {"5 by 20 draws", {{0, 0}, {5, 20}}, {{0, 0}, {5, 20}}},
      {"a line after a jump", {{0, 0}, {20, 15}, {25, 15}}, {{20, 15}, {25, 15}}},
      {"small steps merge into the next line",
       {{0, 0}, {0.5f, 0.5f}, {0.9f, 0.9f}, {1.5f, 0.9f}},
       {{0, 0}, {1.5f, 0.9f}}},
      {"small steps alone draw nothing", {{0, 0}, {0.5f, 0.5f}, {1, 1}}, {}},
      {"a closed square",
       {{0, 0}, {30, 0}, {30, 8}, {0, 8}, {0, 0}},
       {{0, 0}, {30, 0}, {30, 0}, {30, 8}, {30, 8}, {0, 8}, {0, 8}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vec2> points;
    for (Vec2 d : c.steps) points.push_back(worldForMapStep(d));
    activateWith(points);
    const std::vector<Vec2> lines = outline();
    // Has to be an ASSERT, because the loop below indexes both lists up to the same size.
    ASSERT_EQ(lines.size(), c.lines.size());
    // The tolerance is wider than usual, since each step was turned into world units and back and
    // gathers rounding on the way.
    for (std::size_t i = 0; i < lines.size(); ++i)
      expectNear(lines[i], gps()->getMapOrigin() + c.lines[i], "vertex " + std::to_string(i), 1e-2f);
  }
}

TEST_F(KestroGPSMapTest, UnusableMapDataGivesAnEmptyOutlineAndAtMostOneLogLine) {
  loadWorld(7, "0_7");
  // Added once before the loop, so the marker has to survive every activation, whatever points
  // come with it.
  gps()->addBankBonusLocation(worldAt(0.5f, 0.5f));
  const struct {
    const char* name;
    std::vector<Vec2> points;
    // In the last row the bad point is skipped and its neighbours are joined: a step of 20 by 5
    // draws one line, hence two vertices.
    std::size_t vertices;
  } cases[] = {
      {"no points", {}, 0},
      {"a single point", {{100, 0}}, 0},
      {"no finite point", {{kNaN, 0}, {0, kNaN}, {kNaN, kNaN}, {std::numeric_limits<float>::infinity(), 0}}, 0},
      {"finite points around a bad one", {worldForMapStep({0, 0}), {kNaN, kNaN}, worldForMapStep({20, 5})}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logged.clear();
    activateWith(c.points);
    EXPECT_EQ(outline().size(), c.vertices);
    EXPECT_LE(mapLogLines(), 1);
    EXPECT_TRUE(gps()->isVisible());
    // The treasure still shows where it lies.
    auto* marker = gps()->getBankMarkers()->objectAtIndexAs<Sprite>(0);
    ASSERT_NE(marker, nullptr);
    // The marker lies at the middle of the world's extent, so it belongs midway between map origin
    // and maximum. The extent comes from the physics and not from the points handed in, so bad
    // points must not move it.
    expectNear(marker->getPosition(), (gps()->getMapOrigin() + gps()->getMapMax()) * 0.5f, "marker");
  }
}

TEST_F(KestroGPSMapTest, WorldsWithoutRecordingOrExtentStillShowTheMap) {
  // Laid without recording: no outline, but the map and its markers are there.
  manager->setTerrainNumber(0);
  manager->setLevelNumber(8);
  manager->loadNewWorld("0_8");
  // The script of 0_8 has shapes but no startGPS, so the map has an extent to show and no points
  // to draw.
  EXPECT_TRUE(gps()->isVisible());
  EXPECT_TRUE(outline().empty());

  // A single shape: its centre is the whole world. Nothing is divided by the zero extent;
  // the world sits in the middle of the inner area.
  logged.clear();
  // This marker belongs to 0_8 and is there to be cleared: after the next load the count must be
  // 0.
  gps()->addBankBonusLocation(worldAt(0.5f, 0.5f));
  loadWorld(9, "0_9");
  ASSERT_EQ(worldMin(), worldMax());
  ASSERT_EQ(gps()->getBankMarkers()->count(), 0u) << "a new world starts without markers";
  gps()->addBankBonusLocation(worldMin());
  // The map used up its own points while loading, but the manager's track still holds them and can
  // be handed over again.
  MinimapTrack recorded = manager->getMinimapTrack();
  ASSERT_GT(recorded.count(), 2);
  gps()->setMapData(recorded);
  gps()->activateGPSMap();
  const Vec2 middle = gps()->getBottomLeftCornerPosition() + panelSize() * 0.5f;
  // More than two points were recorded, yet on a world without extent they give no line.
  EXPECT_TRUE(outline().empty());
  expectNear(gps()->getBankMarkers()->objectAtIndexAs<Sprite>(0)->getPosition(), middle, "marker");
  // Even points well away from the only shape stay in the middle, as there is no extent to measure
  // their distance against.
  for (Vec2 offset : {Vec2{0, 0}, Vec2{300, 500}, Vec2{-300, -500}}) {
    gps()->updateVehiclePosition(worldMin() + offset);
    expectNear(gps()->getVehicleGPSDot()->getPosition(), middle, "dot");
  }
  EXPECT_EQ(mapLogLines(), 0);
}

TEST_F(KestroGPSMapTest, DotsTakeTheirColourInsideAndStayOnTheEdgeOutside) {
  loadWorld(7, "0_7");
  const Vec2 origin = gps()->getMapOrigin(), max = gps()->getMapMax();
  const Vec2 size = max - origin;
  // Extra room above the inner area, 17 panel units scaled to the screen.
  const float margin = gps()->getScale() * 17.0f;
  // Each row pairs an update method with the dot it should move, so that all three dots go through
  // the same places. The colour outside is a darker one of the same kind.
  const struct {
    const char* name;
    void (KestroGPSMap::*update)(Vec2);
    Sprite* (KestroGPSMap::*dot)() const;
    Color3B inside, outside;
  } dots[] = {
      {"vehicle", &KestroGPSMap::updateVehiclePosition, &KestroGPSMap::getVehicleGPSDot, {255, 0, 0}, {100, 100, 100}},
      {"computer",
       &KestroGPSMap::updateComputerPosition,
       &KestroGPSMap::getVehicleGPSDotComputer,
       {0, 230, 10},
       {0, 115, 5}},
      {"ghost", &KestroGPSMap::updateGhostPosition, &KestroGPSMap::getVehicleGPSDotGhost, {55, 55, 55}, {20, 20, 20}},
  };
  // Where the world points land, as fractions of the inner area (outside ones clamped).
  const struct {
    const char* name;
    Vec2 world;
    bool inside;
    // The top margin only widens what counts as inside. With a maximum y of 500 and a margin of
    // 17, a point at 508.5 is shown there in full colour, whereas one at 520 turns dark and falls
    // back to 500, not to 517. The other three sides have no margin.
    Vec2 shown;
  } places[] = {
      {"centre", worldAt(0.5f, 0.5f), true, origin + size * 0.5f},
      {"lower-left corner", worldAt(0, 0), true, origin},
      {"left of the leftmost centre", worldAt(-0.2f, 0.5f), false, {origin.x, origin.y + size.y * 0.5f}},
      {"right of the rightmost centre", worldAt(1.5f, 0.5f), false, {max.x, origin.y + size.y * 0.5f}},
      {"above, within the top margin",
       worldAt(0.5f, 1) + Vec2{0, margin * 0.5f / gps()->getInvScale().y},
       true,
       {origin.x + size.x * 0.5f, max.y + margin * 0.5f}},
      {"above the top margin", worldAt(0.5f, 3), false, {origin.x + size.x * 0.5f, max.y}},
      {"below", worldAt(0.25f, -1), false, {origin.x + size.x * 0.25f, origin.y}},
      {"left and below", worldAt(-1, -1), false, origin},
  };
  for (const auto& d : dots) {
    for (const auto& p : places) {
      SCOPED_TRACE(std::string(d.name) + " " + p.name);
      (gps()->*d.update)(p.world);
      Sprite* dot = (gps()->*d.dot)();
      expectNear(dot->getPosition(), p.shown, "position", 1e-2f);
      EXPECT_EQ(dot->getColor(), p.inside ? d.inside : d.outside);
    }
  }
}

TEST_F(KestroGPSMapTest, VehicleDotFollowsTheTruckAcrossTheMap) {
  loadWorld(7, "0_7");
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  ASSERT_NE(truck, nullptr);
  // The midpoint between both wheels, read anew at each call because the truck moves.
  const auto focus = [&] {
    VehicleTruckSprite* sprites = truck->getVehicleSprites();
    return (sprites->getFrontWheelSprite()->getPosition() + sprites->getRearWheelSprite()->getPosition()) * 0.5f;
  };
  const auto expectOnFocus = [&](const char* when) {
    // On the map's edge when off it.
    const Vec2 lo = gps()->getMapOrigin(), hi = gps()->getMapMax();
    // Repeats the map's edge rule by hand: x is held between both edges and y at the bottom, while
    // above the top y is pulled back only once it passes the margin of 17 scaled units.
    Vec2 p = gps()->hudMapPointForWorldMapPoint(focus());
    p.x = std::fmin(std::fmax(p.x, lo.x), hi.x);
    if (p.y < lo.y) p.y = lo.y;
    if (p.y > hi.y + gps()->getScale() * 17.0f) p.y = hi.y;
    expectNear(gps()->getVehicleGPSDot()->getPosition(), p, when, 0.05f);
  };
  driver.runFrames(5, kFrame);
  expectOnFocus("at the start");
  // Taken after a few frames, when the dot has already been placed from the truck. The final
  // comparison then measures real driving and not the first placement.
  const float startX = gps()->getVehicleGPSDot()->getPositionX();
  driver.touchBegan(1, centre(input()->getGasPadRect()));
  driver.runFrames(240, kFrame);
  expectOnFocus("after driving");
  EXPECT_GT(gps()->getVehicleGPSDot()->getPositionX(), startX);
}

TEST_F(KestroGPSMapTest, SpeedTextChangesAtMostFiveTimesASecond) {
  engine::LabelAtlas* speed = gps()->getSpeedLabel();
  ASSERT_NE(speed, nullptr);
  auto& clock = driver.getClock();
  // The text is the speed divided by 20 and rounded: 30 gives 1.5 and shows 2, 9 gives 0.45 and
  // shows 0, and 123456 gives 6173. It changes once 0.2 s have passed since the last change, so
  // after 50 appears the steps of 0.1 and 0.05 s are ignored and the next 0.06 s, 0.21 s in all,
  // lets 100 through. NaN shows 0.
  const struct {
    double advance;
    float speed;
    const char* shown;
  } steps[] = {
      {0.1, 1000, "0"}, {0.15, 1000, "50"}, {0.1, 2000, "50"}, {0.05, 2000, "50"},    {0.06, 2000, "100"},
      {0.3, 30, "2"},   {0.3, 9, "0"},      {0.3, kNaN, "0"},  {0.3, 123456, "6173"},
  };
  for (const auto& s : steps) {
    clock.advance(s.advance);
    gps()->updateSpeedometerWithSpeed(s.speed);
    EXPECT_EQ(speed->getString(), s.shown) << "after +" << s.advance << " s at " << s.speed;
  }

  // A new speed every frame for a second.
  int changes = 0;
  std::string last = speed->getString();
  for (int frame = 0; frame < 60; ++frame) {
    clock.advance(1.0 / 60.0);
    // The speed rises by 100 per frame, which is 5 in the text, so every update that is let
    // through changes it. Counting changes therefore counts updates.
    gps()->updateSpeedometerWithSpeed(float(frame * 100 + 40));
    if (speed->getString() != last) ++changes, last = speed->getString();
  }
  // One second holds five gaps of 0.2 s. Four is accepted too, because the gaps are made of whole
  // frames and may come out slightly longer.
  EXPECT_GE(changes, 4);
  EXPECT_LE(changes, 5);
}

TEST_F(KestroGPSMapTest, HidingDestroyingAndRacesDecideWhatIsShown) {
  loadWorld(7, "0_7");
  // The cash-bonus race has no opponents on the map.
  EXPECT_TRUE(gps()->getVehicleGPSDot()->isVisible());
  EXPECT_FALSE(gps()->getVehicleGPSDotGhost()->isVisible());
  EXPECT_FALSE(gps()->getVehicleGPSDotComputer()->isVisible());

  gps()->addBankBonusLocation(worldAt(0.2f, 0.2f));
  gps()->addBankBonusLocation(worldAt(0.8f, 0.8f));
  gps()->activateGPSMap();
  engine::Array* markers = gps()->getBankMarkers();
  ASSERT_EQ(markers->count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto* marker = markers->objectAtIndexAs<Sprite>(i);
    EXPECT_TRUE(shows(marker, "treasureSmall.png"));
    EXPECT_EQ(marker->getParent(), hudBatchNode());
    EXPECT_EQ(marker->getLocalZOrder(), 99);
    EXPECT_FLOAT_EQ(marker->getScale(), 2.0f);
  }
  // Expects the panel, all three dots and every current marker to agree. They are not all children
  // of the panel, so its own flag would not settle what the others show.
  const auto shown = [&](bool visible) {
    EXPECT_EQ(gps()->isVisible(), visible);
    EXPECT_EQ(gps()->getVehicleGPSDot()->isVisible(), visible);
    EXPECT_EQ(gps()->getVehicleGPSDotGhost()->isVisible(), visible);
    EXPECT_EQ(gps()->getVehicleGPSDotComputer()->isVisible(), visible);
    for (std::size_t i = 0; i < gps()->getBankMarkers()->count(); ++i)
      EXPECT_EQ(gps()->getBankMarkers()->objectAtIndexAs<Sprite>(i)->isVisible(), visible) << "marker " << i;
  };
  gps()->setVisible(false);
  shown(false);
  gps()->setVisible(true);
  // Showing the map turns on all three dots, including the ghost's and the computer's, which the
  // load had left hidden for this race.
  shown(true);

  // Destroyed: hidden, markers gone from the batch node, outline gone from the input layer.
  engine::RefPtr<Sprite> marker(markers->objectAtIndexAs<Sprite>(0));
  // Like the marker above, the layer is held by a reference of its own, so its parent can still be
  // read once the map has let go of it.
  engine::RefPtr<MinimapOutlineLayer> layer(gps()->getOutlineLayer());
  gps()->destroyMap();
  shown(false);
  // With no markers left, the loop in shown has nothing to visit, so their removal is checked here
  // separately.
  EXPECT_EQ(gps()->getBankMarkers()->count(), 0u);
  EXPECT_TRUE(gps()->getBankBonusLocations().empty());
  EXPECT_EQ(marker->getParent(), nullptr);
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(gps()->getOutlineLayer(), nullptr);

  // A normal race and the menus do without the map.
  loadWorld(7, "0_7");
  EXPECT_TRUE(gps()->isVisible());
  loadWorld(2, "0_2");
  EXPECT_FALSE(gps()->isVisible());
  EXPECT_EQ(gps()->getOutlineLayer(), nullptr);
  // Brings the map back first, so that the menu load has something to hide. Straight after the
  // normal race it was hidden already, and the checks would pass without proving anything.
  loadWorld(7, "0_7");
  manager->loadNewWorld("menu");
  EXPECT_FALSE(gps()->isVisible());
  EXPECT_EQ(gps()->getOutlineLayer(), nullptr);
}

}  // namespace
