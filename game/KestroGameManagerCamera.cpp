// The camera: moves and scales the world layer once per frame to keep the truck in view.
#include <algorithm>
#include <cmath>

#include "engine/platform/Director.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "physics/Units.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

using engine::Vec2;

namespace {

// Where a picture of the truck is, or its body when the picture is missing (no sheet loaded).
Vec2 placeOf(engine::Node* picture, cpBody* body) {
  // The body's position goes through toPicture because the camera works in picture coordinates; a
  // picture's own position is used as it stands.
  return picture ? picture->getPosition() : units::toPicture(cpBodyGetPosition(body));
}

}  // namespace

Vec2 KestroGameManager::chassisPosition(VehicleTruckPhysics* truck) {
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  if (!chassis) return {};
  VehicleTruckSprite* sprites = truck->getVehicleSprites();
  return placeOf(sprites ? sprites->getVehicleSprite() : nullptr, chassis);
}

// With both distances at 0 the range in updateCamera is 0, which it tests for before dividing;
// resetCameraForWorld then supplies the working distances.
void KestroGameManager::resetCameraState() {
  cameraFocus = cameraFocusDelta = {};
  cameraSpeedZoom = 0.0f;
  cameraNearDistance = cameraFarDistance = cameraDistance = 0.0f;
  cameraDistanceEase = 0.01f;
  cameraStartPoint = cameraLookAhead = {};
  cameraFinishDestination = cameraFinishPanPosition = cameraFinishPanStep = {};
  cameraFinishPanStarted = false;
  menuZoom = 1.0f;
  menuZoomDirection = 1.0f;
}

// Leaves cameraDistance and cameraSpeedZoom alone, so the view eases on from their present values.
// Clearing cameraFinishPanStarted makes the next finish pan begin at that race's focus rather than
// go on from an old pan.
void KestroGameManager::resetCameraForWorld() {
  const cpVect start = kestroPhysics.getVehicleStartPoint();
  cameraNearDistance = 500.0f;
  cameraFarDistance = 1000.0f;
  cameraFocus = cameraStartPoint = {static_cast<float>(start.x), static_cast<float>(start.y)};
  cameraFinishPanStarted = false;
}

float KestroGameManager::speedZoomTarget(float focusDelta) {
  // Units a frame in the world the zoom was set for: 5 is the slowest that zooms out, 30 the widest.
  const float delta = static_cast<float>(focusDelta / units::kSpeedScale);
  // A scaled delta of 5 gives 0, 17.5 gives 0.5 and 30 gives 1. The result is not clamped:
  // standing still gives -0.2, and updateCamera clamps the zoom it steers by this.
  return (delta - 5.0f) / 25.0f;
}

void KestroGameManager::updateCamera(float) {
  VehicleTruckPhysics* truck = getPlayersCharacter();
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  if (!chassis) return;
  VehicleTruckSprite* sprites = truck->getVehicleSprites();

  // 1. Focus: between the wheels, or on the wreck.
  const Vec2 focus = truck->getIsVehicleExploded()
                         ? chassisPosition(truck)
                         : (placeOf(sprites ? sprites->getFrontWheelSprite() : nullptr, truck->getFrontWheelBody()) +
                            placeOf(sprites ? sprites->getRearWheelSprite() : nullptr, truck->getRearWheelBody())) *
                               0.5f;
  // Taken before the old focus is overwritten. It points backwards, from new to old, which does no
  // harm here because only its length feeds the zoom.
  cameraFocusDelta = cameraFocus - focus;
  cameraFocus = focus;

  // 2. The minimap follows.
  KestroGPSMap* gps = userInput->getHudFeedback()->getGpsMap();
  // Told before the finish pan replaces cameraFocus below, so the map marks the truck and not the
  // panning view.
  gps->updateVehiclePosition(cameraFocus);
  gps->updateSpeedometerWithSpeed(static_cast<float>(cpvlength(cpBodyGetVelocity(chassis))));

  // 3. Zoom out with speed, slowly.
  const float delta = static_cast<float>(std::sqrt(static_cast<double>(cameraFocusDelta.x) * cameraFocusDelta.x +
                                                   static_cast<double>(cameraFocusDelta.y) * cameraFocusDelta.y));
  const float target = speedZoomTarget(delta);
  // The band of 0.05 keeps the zoom from twitching around its target: for a steady target of 0.5
  // it climbs from 0 and rests near 0.45. A negative target keeps pulling down until the clamp
  // holds the zoom at 0.
  if (static_cast<double>(target) - cameraSpeedZoom > 0.05) {
    cameraSpeedZoom = static_cast<float>(cameraSpeedZoom + kSpeedZoomStep);
  } else if (static_cast<double>(cameraSpeedZoom) - target > 0.05) {
    cameraSpeedZoom = static_cast<float>(cameraSpeedZoom - kSpeedZoomStep);
  }
  cameraSpeedZoom = std::clamp(cameraSpeedZoom, 0.0f, 1.0f);

  // 4-5. Distance, eased; at the finish the view pans to the script's destination.
  const float range = cameraFarDistance - cameraNearDistance;
  float goal = cameraNearDistance + cameraSpeedZoom * range;
  if (race.isRaceComplete) {
    if (!cameraFinishPanStarted) {
      cameraFinishPanStarted = true;
      cameraFinishPanPosition = cameraFocus;
      // The step is fixed once, at a fiftieth of the way. An axis 2000 units off moves 40 a frame
      // and stops after 48 frames, 80 short, since each axis halts within 100 of the destination.
      cameraFinishPanStep = (cameraFinishDestination - cameraFinishPanPosition) * 0.02f;
    }
    const Vec2 d = cameraFinishDestination - cameraFinishPanPosition;
    if (std::fabs(d.x) > 100.0f) cameraFinishPanPosition.x += cameraFinishPanStep.x;
    if (std::fabs(d.y) > 100.0f) cameraFinishPanPosition.y += cameraFinishPanStep.y;
    cameraFocus = cameraFinishPanPosition;
    goal = 1000.0f;
  }
  // Closes a hundredth of the gap per frame whatever the frame time: from 500 towards 1000 the
  // first move is 5.
  cameraDistance += (goal - cameraDistance) * cameraDistanceEase;

  // 6-8. Zoom ratio, screen factor and scale by mode.
  const bool racing = isRaceMode(gameMode);
  float r = racing && range != 0.0f ? (cameraDistance - cameraNearDistance) / range : 0.0f;
  // Also catches a cameraDistance still easing up from 0, where the ratio would be negative. With
  // f at 1 the racing scale thus stays between 0.24 (r = 0.8) and 0.36 (r = 0.2).
  r = std::clamp(r, 0.2f, 0.8f);
  const engine::Director& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  const float f = std::min(1.0f, static_cast<float>(win.width / (director.getLayoutScaleFactor() * 700.0)));
  float s = 1.0f;
  if (racing) {
    const float lo = static_cast<float>(f * 0.2), hi = static_cast<float>(f * 0.4);
    s = (lo + (1.0f - r) * (hi - lo)) * f;
  } else if (gameMode == GameModeMainMenu) {
    // The menu zoom swings between half of f and f; with f at 1 one sweep takes about 500 frames.
    if (menuZoom < f * 0.5f) {
      menuZoomDirection = 1.0f;
    } else if (menuZoom > f) {
      menuZoomDirection = -1.0f;
    }
    menuZoom = static_cast<float>(menuZoom + menuZoomDirection * 0.001);
    s = menuZoom * f;
  }

  // 9-10. Look ahead in the direction of travel, more so at speed.
  const Vec2 back = cameraStartPoint - cameraFocus;
  // The tiny term keeps the division below from being 0 / 0 while the focus is still on the start
  // point; the direction is then (0, 0).
  const double length =
      std::sqrt(static_cast<double>(back.x) * back.x + static_cast<double>(back.y) * back.y) + 2.2250738585072014e-308;
  const double u[2] = {back.x / length, back.y / length};
  float* ahead[2] = {&cameraLookAhead.x, &cameraLookAhead.y};
  for (int i = 0; i < 2; ++i) {
    const double d = u[i] - *ahead[i];
    if (d > 0.1) {
      *ahead[i] = static_cast<float>(*ahead[i] + 0.001);
    } else if (d < 0.1) {
      *ahead[i] = static_cast<float>(*ahead[i] - 0.001);
    }
  }
  // Dividing by the scale turns a share of the window into world units. With a look-ahead of -1,
  // zoom 1, a window 800 wide and s = 0.25, the centre moves 800 units, which is 200 on screen, a
  // quarter of the window.
  const float k = 0.25f / s;
  const Vec2 centre = cameraFocus - Vec2{cameraLookAhead.x * cameraSpeedZoom * win.width * k,
                                         cameraLookAhead.y * cameraSpeedZoom * win.height * k};

  // 11-12. Place the world layer so the view's lower left corner is at the origin.
  Vec2 origin;
  if (racing || gameMode == GameModeMainMenu) {
    origin = {static_cast<float>(centre.x - win.width * 0.5 / s), static_cast<float>(centre.y - win.height * 0.5 / s)};
  } else {
    // The remaining modes ignore the focus and frame the world's start point; s is still 1 here.
    const cpVect p = kestroPhysics.getVehicleStartPoint();
    origin = {static_cast<float>(p.x - win.width * 0.5 / s),
              static_cast<float>(p.y - win.height * 0.35 / s - static_cast<double>(300.0f / s))};
  }
  // A world point w shows at w * s plus this position, so the offset has to be scaled too for
  // origin to land on 0.
  gameWorldLayer->setPosition(-origin.x * s, -origin.y * s);
  gameWorldLayer->setScale(s);
}
