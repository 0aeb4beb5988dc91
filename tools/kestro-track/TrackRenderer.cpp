/*
 * Draws a built world, with lint's findings and any ghost runs, into an RGBA picture in memory.
 * The world is built once here, to keep its shapes and the place where each script line ran, and
 * once more inside the inspector, whose findings are matched to those places by their text. The
 * extent of everything to be drawn then fixes scale, size and origin, and these must be settled
 * before the first drawing call, as world points are turned into pixels through the picture. Later
 * layers cover earlier ones: minimap, ground, boxes, sensors, pickups, runs, markers, rings and
 * last the header band. Finally Cairo's pixels are reordered into the bytes the caller receives.
 */
#include "tools/kestro-track/TrackRenderer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "physics/KestroCollectableSprite.h"
#include "physics/KestroSensorAction.h"
#include "tools/kestro-track/BuiltWorld.h"
#include "tools/kestro-track/TrackInspector.h"

namespace {

constexpr int kMargin = 40;
// Both height limits hold for the world's part of the picture; the header band is added on top of
// them.
constexpr int kMinHeight = 200;
constexpr int kMaxHeight = 4000;
// Findings beyond this number are only counted in the header, but still get their ring on the
// track.
constexpr int kMaxFindingsListed = 12;

// Cairo's text goes through fontconfig, whose caches live until they are let go; the tool lets
// them go when it ends (nothing draws text after that).
void releaseFontCachesAtExit() {
  // A static local is set up once, so the handler is registered a single time however many
  // pictures are drawn. Cairo lets go first, because its font caches hold fontconfig objects that
  // FcFini would otherwise pull away.
  static const bool registered = std::atexit([] {
                                   cairo_debug_reset_static_data();
                                   FcFini();
                                 }) == 0;
  (void)registered;
}

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

struct Rgb {
  double r, g, b;
};

constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
// Takes the colours the renderer's class keeps as three bytes.
Rgb rgb(const std::uint8_t (&c)[3]) { return rgb(c[0], c[1], c[2]); }

const Rgb kSky = rgb(238, 244, 250);
const Rgb kGround = rgb(90, 62, 40);
const Rgb kCrash = rgb(230, 30, 30);
const Rgb kBox = rgb(120, 120, 120);
const Rgb kSensor = rgb(40, 110, 230);
const Rgb kMinimap = rgb(120, 200, 120);
const Rgb kCamera = rgb(240, 140, 0);
const Rgb kFinding = rgb(220, 0, 0);
const Rgb kInk = rgb(30, 30, 30);

// Used for the pickups and for the legend, so the two agree. An unknown kind is drawn grey.
Rgb pickupColour(const std::string& kind) {
  if (kind == "speed") return rgb(255, 130, 0);
  if (kind == "power") return rgb(150, 60, 210);
  if (kind == "health") return rgb(30, 180, 80);
  if (kind == "treasure") return rgb(230, 185, 0);
  return rgb(150, 150, 150);
}

// The smallest box around everything drawn.
struct Bounds {
  // Starting inside out, the first point replaces all four limits whatever its sign.
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  void add(cpVect p, double pad = 0) {
    // One infinite or NaN coordinate would spoil the scale for the whole picture.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    minX = std::min(minX, p.x - pad);
    minY = std::min(minY, p.y - pad);
    maxX = std::max(maxX, p.x + pad);
    maxY = std::max(maxY, p.y + pad);
  }
  // With no point added, infinity is not below minus infinity, so the box counts as empty. Written
  // as a negation, the test would also call a NaN limit empty.
  bool empty() const { return !(minX <= maxX); }
};

// Where a script line ran: the segment end point it acted from, once per time the line ran.
struct LinePlace {
  std::string where;  // as lint names it: "script line 12"
  std::string line;
  cpVect point;
  // Set once a finding has taken this place, so the next equal finding moves on to a later run of
  // the same line.
  bool marked = false;
};

// Must give the same text as the inspector's where(), because findings and places are matched by
// comparing these strings.
std::string whereOf(const ScriptProblem& p) {
  return p.source.empty() ? std::string() : p.source + " line " + std::to_string(p.lineNumber);
}

class Painter {
public:
  // Keeps a reference and reads scale and origin at each call, so the picture must outlive the
  // painter and stay unchanged while it draws. The Cairo context is borrowed, not owned. Line
  // widths and font sizes are in pixels.
  Painter(cairo_t* cr, const TrackPicture& picture) : cr_(cr), picture_(picture) {}

  void colour(const Rgb& c, double alpha = 1) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }
  void moveTo(cpVect world) {
    const cpVect p = picture_.toPixel(world);
    cairo_move_to(cr_, p.x, p.y);
  }
  void lineTo(cpVect world) {
    const cpVect p = picture_.toPixel(world);
    cairo_line_to(cr_, p.x, p.y);
  }
  void line(cpVect a, cpVect b, double width) {
    moveTo(a);
    lineTo(b);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }
  // A circle of a world radius, at least minPixels across.
  void circle(cpVect centre, double worldRadius, double minPixels) {
    const cpVect p = picture_.toPixel(centre);
    // Without a new sub-path, the arc would be joined by a line to the current point. This method
    // only lays the path and the caller fills or strokes it. With minPixels 6, a sensor of 10
    // units at scale 0.1 would have a radius of 1 pixel and is raised to 3.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, p.x, p.y, std::max(worldRadius * picture_.scale, minPixels * 0.5), 0, 2 * M_PI);
  }
  // Unlike circle(), the radius is in pixels, so markers keep their size at any scale, and the
  // disc is filled at once.
  void disc(cpVect centre, double pixels) {
    const cpVect p = picture_.toPixel(centre);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, p.x, p.y, pixels, 0, 2 * M_PI);
    cairo_fill(cr_);
  }
  void text(double x, double y, const std::string& words, double size = 12) {
    cairo_set_font_size(cr_, size);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, words.c_str());
  }
  // A label beside a world point, with a pale halo so it reads over lines.
  void label(cpVect world, const std::string& words, const Rgb& c, double dx = 8, double dy = -8) {
    const cpVect p = picture_.toPixel(world);
    // Has to match the default size of text(), or the halo would not fit the letters drawn over
    // it.
    cairo_set_font_size(cr_, 12);
    cairo_move_to(cr_, p.x + dx, p.y + dy);
    cairo_text_path(cr_, words.c_str());
    colour(kSky, 0.85);
    cairo_set_line_width(cr_, 3);
    cairo_stroke(cr_);
    colour(c);
    text(p.x + dx, p.y + dy, words);
  }

private:
  cairo_t* cr_;
  const TrackPicture& picture_;
};

// A round length (1, 2 or 5 times a power of ten) near the wanted one.
double roundLength(double wanted) {
  // The wanted length must be above 0 for the logarithm. A step is accepted from three quarters of
  // the wanted length: 130 gives 100, as 100 is above 97.5; 340 gives 500, as 200 is below 255;
  // 800 passes over 500 and ends at 1000.
  const double power = std::pow(10.0, std::floor(std::log10(wanted)));
  for (double step : {1.0, 2.0, 5.0})
    if (step * power >= wanted * 0.75) return step * power;
  return 10 * power;
}

std::string formatNumber(double value) {
  char buffer[32];
  // Whole numbers and values from 100 up lose their decimals: 20 gives "20", 12.5 gives "12.5" and
  // 123.4 gives "123".
  std::snprintf(buffer, sizeof buffer, value >= 100 || value == std::floor(value) ? "%.0f" : "%.1f", value);
  return buffer;
}

}  // namespace

TrackRenderer::TrackRenderer(engine::Dictionary* config, Progress progress)
    : config_(config), progress_(std::move(progress)) {}

// Returns false with `error` set for an unknown world, a world with nothing to draw or a picture
// Cairo cannot make. In the last case the size, scale and origin are already filled in, so the
// picture counts only when the result is true.
bool TrackRenderer::render(const std::string& world, int width, TrackPicture& picture, std::string& error) {
  auto* levels = config_ ? config_->objectForKeyAs<engine::Dictionary>("level") : nullptr;
  if (!levels || !levels->valueForKey(world)) {
    error = "the configuration has no world \"" + world + "\"";
    return false;
  }
  report("building " + world);
  std::vector<LinePlace> places;
  bool hasStart = false, hasFinish = false;
  // Construction and building are separate steps here, because the observer needs a reference to
  // the physics inside the object.
  auto built = std::make_unique<BuiltWorld>(config_, world);
  KestroPhysics& physics = built->physics;
  const MinimapTrack& minimap = built->minimap;
  built->build(
      [&](const KestroWorldBuilder::Tokens& t, bool known, const ScriptProblem& p) {
        // Unknown commands are recorded too: lint reports misspelt ones, and their rings need a
        // place.
        places.push_back({whereOf(p), p.line, physics.getGroundSegmentEndPoint()});
        if (!known) return;
        hasStart = hasStart || t[0] == "vsp" || t[0] == "vehicleStartPoint";
        hasFinish = hasFinish || t[0] == "vehicleFinishPoint";
      },
      nullptr);

  report("linting " + world);
  TrackInspector inspector(config_);
  // Passed on so that missing sheets do not fill the picture with frame findings.
  inspector.setCheckFrames(checkFrames_);
  const std::vector<TrackFinding> findings = inspector.lint(world);

  // Everything drawn decides the picture's extent.
  Bounds bounds;
  for (cpShape* s : physics.getGroundSegments()) {
    bounds.add(cpSegmentShapeGetA(s));
    bounds.add(cpSegmentShapeGetB(s));
  }
  // Half the diagonal covers the box at any angle: one of 30 by 40 units gets a pad of 25 around
  // its centre.
  for (const DynamicBoxRecord& box : physics.getDynamicBoxes())
    bounds.add(cpBodyGetPosition(box.body), std::hypot(box.width, box.height) / 2);
  for (cpShape* s : physics.getSensorShapes()) bounds.add(cpCircleShapeGetOffset(s), cpCircleShapeGetRadius(s));
  std::vector<KestroCollectableSprite*> pickups;
  for (const auto& child : built->pictures->getChildren())
    if (auto* pickup = dynamic_cast<KestroCollectableSprite*>(child.get()); pickup && pickup->getShape()) {
      pickups.push_back(pickup);
      bounds.add(cpCircleShapeGetOffset(pickup->getShape()), cpCircleShapeGetRadius(pickup->getShape()));
    }
  // Only a start or finish the script asks for counts, since a default point far from the track
  // would stretch the picture.
  if (hasStart) bounds.add(physics.getVehicleStartPoint());
  if (hasFinish) bounds.add(physics.getVehicleFinishPoint());
  const bool hasCamera = built->delegate.cameraFinishSet;
  const cpVect camera = cpv(built->delegate.cameraFinish.x, built->delegate.cameraFinish.y);
  if (hasCamera) bounds.add(camera);
  for (const TrackPictureGhost& ghost : ghosts_)
    for (cpVect p : ghost.path) bounds.add(p);
  if (bounds.empty()) {
    error = "world \"" + world + "\" lays nothing to draw";
    return false;
  }

  // At least one unit each way, so a flat or single-point world does not divide by zero below.
  const double worldWidth = std::max(bounds.maxX - bounds.minX, 1.0);
  const double worldHeight = std::max(bounds.maxY - bounds.minY, 1.0);
  picture.width = width;
  // The margins are taken off both sides first: 2400 pixels for a world of 11600 units gives 2320
  // / 11600 = 0.2 pixels per unit.
  picture.scale = (width - 2.0 * kMargin) / worldWidth;
  // A very tall world is drawn smaller, so the picture stays at most four times as tall as wide
  // and within kMaxHeight.
  const int maxHeight = std::max(kMinHeight, std::min(4 * width, kMaxHeight));
  // At 2400 pixels wide the limit is 4000. A world of 2000 by 8000 units starts at scale 1.16 and
  // would need 9360 pixels, so the scale drops to 3920 / 8000 = 0.49.
  if (worldHeight * picture.scale + 2 * kMargin > maxHeight) picture.scale = (maxHeight - 2.0 * kMargin) / worldHeight;
  // Rounding up can go one pixel past the limit, which the clamp takes back; a flat track is
  // raised to the minimum height.
  const int drawnHeight =
      std::clamp(static_cast<int>(std::ceil(worldHeight * picture.scale)) + 2 * kMargin, kMinHeight, maxHeight);
  // The title, the legend and lint's findings get a band of their own above the world.
  const std::size_t listedFindings = std::min(findings.size(), static_cast<std::size_t>(kMaxFindingsListed));
  // 40 pixels for title and legend, 14 for each listed finding and 14 for the closing count:
  // fifteen findings give 40 + 168 + 14 = 222.
  const int header = 40 + 14 * static_cast<int>(listedFindings) + (findings.size() > listedFindings ? 14 : 0);
  // The origin below is worked out from drawnHeight alone, so the header does not shift the
  // centring. A world 2000 units wide at scale 0.49 leaves about 2898 of the 4898 visible units
  // spare, so the origin lies about 1449 units left of it.
  picture.height = drawnHeight + header;
  // Centred both ways in the space the margins leave.
  picture.origin = cpv(bounds.minX - (width / picture.scale - worldWidth) / 2,
                       bounds.minY - (drawnHeight / picture.scale - worldHeight) / 2);

  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
  // Cairo reports failure through the surface's status and not through a null pointer, so this is
  // the test that counts.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot make a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            " pixels";
    return false;
  }
  releaseFontCachesAtExit();
  // Declared after the surface and therefore destroyed before it.
  std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Painter paint(cr, picture);
  paint.colour(kSky);
  cairo_paint(cr);

  // The minimap shows what was laid between startGPS and stopGPS.
  if (!minimap.points().empty()) {
    Bounds range;
    for (const MinimapPoint& entry : minimap.points()) range.add(cpv(entry.point.x, entry.point.y));
    // Pixel rows grow downwards while world y grows upwards, so the top left corner takes the
    // largest y.
    const cpVect a = picture.toPixel(cpv(range.minX, range.maxY));
    const cpVect b = picture.toPixel(cpv(range.maxX, range.minY));
    paint.colour(kMinimap, 0.25);
    cairo_rectangle(cr, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_fill(cr);
    paint.colour(kMinimap, 0.9);
    cairo_rectangle(cr, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    paint.text(a.x + 4, a.y + 14, "minimap");
  }

  report("drawing " + std::to_string(physics.getGroundSegments().size()) + " segments, " +
         std::to_string(physics.getDynamicBoxes().size()) + " boxes, " +
         std::to_string(physics.getSensorShapes().size()) + " sensors, " + std::to_string(pickups.size()) + " pickups");
  for (cpShape* s : physics.getGroundSegments()) {
    // Type 7 marks a segment as crash ground, drawn red and twice as thick.
    const bool crash = cpShapeGetCollisionType(s) == 7;
    paint.colour(crash ? kCrash : kGround);
    paint.line(cpSegmentShapeGetA(s), cpSegmentShapeGetB(s), crash ? 3 : 1.5);
  }

  for (const DynamicBoxRecord& box : physics.getDynamicBoxes()) {
    const double w = box.width / 2, h = box.height / 2;
    // The corners are in the body's own frame, and cpBodyLocalToWorld adds position and rotation;
    // the recorded angle is not needed here.
    const cpVect corners[4] = {cpv(-w, -h), cpv(w, -h), cpv(w, h), cpv(-w, h)};
    paint.moveTo(cpBodyLocalToWorld(box.body, corners[0]));
    for (int i = 1; i < 4; ++i) paint.lineTo(cpBodyLocalToWorld(box.body, corners[i]));
    cairo_close_path(cr);
    paint.colour(kBox, 0.5);
    // Keeps the path, so the outline below can stroke the same shape.
    cairo_fill_preserve(cr);
    paint.colour(kBox);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The hinge is a fraction of the box, counted from its lower left corner: with width 80 and
    // hinge x 0.25 it lies at -40 + 20 = -20 from the centre.
    const cpVect hinge = cpBodyLocalToWorld(box.body, cpv(-w + box.width * box.hinge.x, -h + box.height * box.hinge.y));
    paint.colour(kInk);
    paint.disc(hinge, 3);
    int action = 0;
    for (const TrackAction& t : physics.getTrackActions())
      if (t.slideJoint == box.constraints.slideJoint) action = t.actionNumber;
    if (action > 0) paint.label(cpBodyGetPosition(box.body), "#" + std::to_string(action), kSensor, -6, 4);
  }

  for (std::size_t i = 0; i < physics.getSensorShapes().size(); ++i) {
    cpShape* circle = physics.getSensorShapes()[i];
    // The data may be absent; the circle is then drawn without its number.
    KestroSensorAction* action = physics.getSensorData(static_cast<int>(i));
    paint.colour(kSensor);
    paint.circle(cpCircleShapeGetOffset(circle), cpCircleShapeGetRadius(circle), 6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (action) paint.label(cpCircleShapeGetOffset(circle), std::to_string(action->getActionNumber()), kSensor);
  }

  for (KestroCollectableSprite* pickup : pickups) {
    const std::string& kind = pickup->getObjectType();
    paint.colour(pickupColour(kind));
    paint.circle(cpCircleShapeGetOffset(pickup->getShape()), cpCircleShapeGetRadius(pickup->getShape()), 6);
    cairo_fill(cr);
    if (!kind.empty()) {
      const cpVect p = picture.toPixel(cpCircleShapeGetOffset(pickup->getShape()));
      paint.colour(kInk);
      // The capital initial is what the legend explains, such as S for speed. The unsigned cast is
      // needed because toupper is undefined for negative values.
      paint.text(p.x - 4, p.y + 4, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])))),
                 10);
    }
  }

  for (const TrackPictureGhost& ghost : ghosts_) {
    if (ghost.path.empty()) continue;
    report("drawing the " + ghost.label + " run, " + std::to_string(ghost.path.size()) + " samples");
    const Rgb c = ghost.computer ? rgb(0, 150, 200) : rgb(60, 60, 60);
    paint.colour(c, 0.9);
    paint.moveTo(ghost.path.front());
    for (cpVect p : ghost.path) paint.lineTo(p);
    cairo_set_line_width(cr, 2);
    if (!ghost.computer) {
      const double dashes[] = {6, 4};
      cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
    // The dash pattern stays in the context, so without this reset the later outlines would be
    // dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    // A dot every ten seconds of the run.
    double nextDot = 0;
    for (std::size_t i = 0; i < ghost.path.size() && i < ghost.times.size(); ++i) {
      // The mark moves on by ten seconds and not from the sample's own time, so the dots do not
      // drift: samples at 0.02, 9.99 and 10.01 seconds give dots at 0.02 and 10.01.
      if (ghost.times[i] < nextDot) continue;
      paint.disc(ghost.path[i], 3);
      nextDot += 10;
    }
    const double seconds = ghost.times.empty() ? 0 : ghost.times.back();
    paint.label(ghost.path.back(), ghost.label + " " + formatNumber(seconds) + " s", c, 8, 16);
  }

  // Start, finish and the camera's finish view on top of the track.
  if (hasCamera) {
    const cpVect p = picture.toPixel(camera);
    paint.colour(kCamera);
    cairo_rectangle(cr, p.x - 6, p.y - 4, 12, 8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    paint.label(camera, "camera", kCamera);
  }
  if (hasStart) {
    paint.colour(rgb(TrackRenderer::kStartColour));
    paint.disc(physics.getVehicleStartPoint(), 7);
    paint.label(physics.getVehicleStartPoint(), "start", rgb(TrackRenderer::kStartColour), 10, -10);
  }
  if (hasFinish) {
    paint.colour(rgb(TrackRenderer::kFinishColour));
    paint.disc(physics.getVehicleFinishPoint(), 7);
    paint.label(physics.getVehicleFinishPoint(), "finish", rgb(TrackRenderer::kFinishColour), 10, -10);
  }

  // Lint's findings: a numbered ring where the line ran, and the list in the top band.
  std::vector<std::string> listed;
  std::vector<std::pair<cpVect, std::string>> rings;  // findings at one place share a ring
  for (const TrackFinding& finding : findings) {
    // Numbers follow lint's order and include findings the header has no room for, so a ring may
    // carry a number above twelve.
    const std::string number = std::to_string(listed.size() + 1);
    listed.push_back(number + ". " + (finding.where.empty() ? "" : finding.where + ": ") + finding.message);
    LinePlace* place = nullptr;
    // The first free place with the same source and text is taken. When a group's line runs three
    // times and gives three equal findings, they go to the first, second and third run.
    for (LinePlace& candidate : places)
      if (!candidate.marked && candidate.where == finding.where && candidate.line == finding.line) {
        place = &candidate;
        break;
      }
    // With no free exact match, the source line alone decides. There is no break, so the last run
    // of that line is taken, even if it is already marked.
    if (!place)
      for (LinePlace& candidate : places)
        if (candidate.where == finding.where && !finding.where.empty()) place = &candidate;
    // A finding about the whole world has no place on the track and appears in the list only.
    if (!place) continue;
    place->marked = true;
    // Places within half a world unit count as one, so numbers that would overprint each other are
    // joined, as in "3,7".
    auto ring =
        std::find_if(rings.begin(), rings.end(), [&](const auto& r) { return cpvnear(r.first, place->point, 0.5); });
    if (ring == rings.end())
      rings.emplace_back(place->point, number);
    else
      ring->second += "," + number;
  }
  for (const auto& [point, numbers] : rings) {
    paint.colour(kFinding);
    // With a world radius of 0 only the minimum counts: the ring is 18 pixels across at any scale.
    paint.circle(point, 0, 18);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    paint.label(point, numbers, kFinding, 10, 4);
  }
  // The band is painted after the track, so labels and rings that reach up into it are covered
  // before the title is written.
  paint.colour(kSky);
  cairo_rectangle(cr, 0, 0, picture.width, header);
  cairo_fill(cr);
  paint.colour(kInk, 0.3);
  cairo_rectangle(cr, 0, header - 1, picture.width, 1);
  cairo_fill(cr);
  paint.colour(kInk);
  paint.text(
      8, 16,
      world + (findings.empty() ? "  (lint: ok)" : "  (lint: " + std::to_string(findings.size()) + " problem(s))"), 13);
  // The legend: each word in the colour it names.
  double x = 8;
  const std::pair<const char*, Rgb> legend[] = {
      {"ground", kGround},
      {"crash", kCrash},
      {"box (dot: hinge, #: action)", kBox},
      {"sensor (action)", kSensor},
      {"S speed", pickupColour("speed")},
      {"P power", pickupColour("power")},
      {"H health", pickupColour("health")},
      {"T treasure", pickupColour("treasure")},
      {"start", rgb(TrackRenderer::kStartColour)},
      {"finish", rgb(TrackRenderer::kFinishColour)},
      {"camera", kCamera},
      {"minimap", kMinimap},
      {"lint finding", kFinding},
  };
  for (const auto& [word, c] : legend) {
    paint.colour(c);
    paint.text(x, 32, word, 11);
    cairo_text_extents_t extents;
    // Measured with the font size that text() has just set, so this must come after it; 14 pixels
    // part the words.
    cairo_text_extents(cr, word, &extents);
    x += extents.x_advance + 14;
  }
  // Starts on the legend's baseline, so the first finding stands at 46 and the twelfth at 200,
  // inside a band of at least 208 pixels.
  double y = 32;
  paint.colour(kFinding);
  for (std::size_t i = 0; i < listedFindings; ++i) {
    y += 14;
    paint.text(8, y, listed[i], 11);
  }
  if (findings.size() > listedFindings) {
    y += 14;
    paint.text(8, y, "... " + std::to_string(findings.size() - listedFindings) + " more (kestro-track lint)", 11);
  }

  // The scale bar, bottom left, about a sixth of the picture wide.
  const double units = roundLength(picture.width / 6.0 / picture.scale);
  const double barPixels = units * picture.scale;
  const double barY = picture.height - 14.0;
  paint.colour(kInk);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 10, barY - 5);
  cairo_line_to(cr, 10, barY);
  cairo_line_to(cr, 10 + barPixels, barY);
  cairo_line_to(cr, 10 + barPixels, barY - 5);
  cairo_stroke(cr);
  paint.text(14 + barPixels, barY, formatNumber(units) + " units", 11);

  // Cairo's pixels are premultiplied native-endian ARGB words; the picture is opaque throughout.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The cast comes first so that the product is worked out in size_t and not in int.
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
  for (int row = 0; row < picture.height; ++row) {
    // Cairo may pad its rows, so each one is found through the stride; the output rows are packed
    // without gaps.
    const auto* words = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    std::uint8_t* out = &picture.rgba[static_cast<std::size_t>(row) * picture.width * 4];
    for (int column = 0; column < picture.width; ++column) {
      const std::uint32_t word = words[column];
      // Shifting the whole word gives the same bytes on either endianness: 0xFFEEF4FA becomes 238,
      // 244, 250, 255. With alpha at 255 the premultiplied colours equal the plain ones, so
      // nothing has to be divided back.
      out[4 * column + 0] = static_cast<std::uint8_t>(word >> 16);
      out[4 * column + 1] = static_cast<std::uint8_t>(word >> 8);
      out[4 * column + 2] = static_cast<std::uint8_t>(word);
      out[4 * column + 3] = static_cast<std::uint8_t>(word >> 24);
    }
  }
  return true;
}
