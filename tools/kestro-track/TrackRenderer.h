#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

// A world drawn as the physics sees it, top row first, RGBA.
struct TrackPicture {
  int width = 0;
  int height = 0;
  double scale = 0;     // pixels per world unit
  cpVect origin{0, 0};  // the world point at the picture's lower left corner
  std::vector<std::uint8_t> rgba;

  // Where a world point lands, in pixels from the top left.
  cpVect toPixel(cpVect world) const {
    return cpv((world.x - origin.x) * scale, height - (world.y - origin.y) * scale);
  }
};

// A recorded run to draw over the world.
struct TrackPictureGhost {
  std::string label;          // "computer" or "player", and what the legend says
  std::vector<cpVect> path;   // the body's positions, in time order
  std::vector<double> times;  // seconds, one per point
  bool computer = false;
};

// Draws whole worlds of a configuration: ground and crash segments, hinged boxes, sensors with
// their action numbers, pickups by kind, start, finish and the camera's finish view, the
// minimap's recorded range, lint's findings where they are, a scale bar and ghosts' paths.
class TrackRenderer {
public:
  using Progress = std::function<void(const std::string&)>;

  // Marker colours (RGB), fixed so a picture can be checked by its pixels.
  static constexpr std::uint8_t kStartColour[3] = {20, 170, 60};
  static constexpr std::uint8_t kFinishColour[3] = {200, 30, 160};

  explicit TrackRenderer(engine::Dictionary* config, Progress progress = {});
  // Lint checks sprite frames only when some sheet was loaded.
  void setCheckFrames(bool check) { checkFrames_ = check; }
  void addGhost(TrackPictureGhost ghost) { ghosts_.push_back(std::move(ghost)); }

  // False with the reason when the world does not exist or holds nothing to draw.
  bool render(const std::string& world, int width, TrackPicture& picture, std::string& error);

private:
  void report(const std::string& line) const {
    if (progress_) progress_(line);
  }

  engine::RefPtr<engine::Dictionary> config_;
  Progress progress_;
  bool checkFrames_ = true;
  std::vector<TrackPictureGhost> ghosts_;
};
