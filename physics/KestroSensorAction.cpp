/*
 * Shows a spinning marker at the sensor and, on the first trigger, changes the joints of the track
 * entries that share its action number. The position and radius must be set before
 * addToSensorAction, which reads them once. That method also prepares the closing animation, which
 * waits in burst_ until doSensorAction plays it.
 */
#include "physics/KestroSensorAction.h"

#include <chipmunk/chipmunk.h>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "physics/KestroPhysics.h"

using namespace engine;

KestroSensorAction* KestroSensorAction::create() {
  auto* action = new KestroSensorAction();
  return autoreleaseIfInitialised(action, action->init());
}

KestroSensorAction::~KestroSensorAction() = default;

void KestroSensorAction::addToSensorAction(const std::string& frameName) {
  addToSensorAction(frameName, physics_ ? physics_->getGroundBatchNode() : nullptr);
}

void KestroSensorAction::addToSensorAction(const std::string& frameName, Node* batch) {
  if (Sprite* marker = Sprite::createWithSpriteFrameName(frameName)) addToSensorAction(marker, batch);
}

void KestroSensorAction::addToSensorAction(Sprite* marker, Node* batch) {
  if (!marker) return;
  marker_ = marker;
  marker->setPosition(sensorPosition);
  marker->setOpacity(200);
  const float width = marker->getContentSize().width;
  // Makes the picture as wide as the sensor: radius 30 with a 120-wide picture gives 2 * 30 / 120
  // = 0.5. The check avoids a division by zero.
  if (width > 0.0f) marker->setScale(2.0f * sensorRadius / width);
  if (batch) batch->addChild(marker, 2000);

  // Only built here, not run; burst_ keeps a reference so the action survives until the trigger.
  // The parts run side by side, and the skew and fade row is the longest at 0.4 s.
  burst_ = Spawn::create(Sequence::create(SkewBy::create(0.1f, 150, 0), SkewBy::create(0.1f, -150, 0),
                                          SkewBy::create(0.1f, 0, 0), FadeOut::create(0.1f)),
                         RotateBy::create(0.3f, 180),
                         Sequence::create(ScaleBy::create(0.1f, 2), ScaleTo::create(0.2f, 0.1f)));

  // Spin and wobble both last 3 s (6 turns and 6 skews of 0.5 s), so neither waits for the other
  // when the loop starts again.
  auto* spin =
      Sequence::create(Repeat::create(RotateBy::create(0.5f, 360), 3), Repeat::create(RotateBy::create(0.5f, -360), 3));
  auto* wobble =
      Sequence::create(SkewTo::create(0.5f, 10, 0), SkewTo::create(0.5f, -10, 0), SkewTo::create(0.5f, 10, -10),
                       SkewTo::create(0.5f, -5, -10), SkewTo::create(0.5f, 5, -10), SkewTo::create(0.5f, -2, 5));
  marker->runAction(RepeatForever::create(Spawn::create(spin, wobble)));
}

void KestroSensorAction::doSensorAction() {
  if (isActionComplete) return;
  // Set before the type is checked, so an unknown type also uses up the single run.
  isActionComplete = true;
  if (sensorActionType != SensorActionTypeAngle && sensorActionType != SensorActionTypeMoveBy) return;
  if (physics_) {
    for (const TrackAction& track : physics_->getTrackActions()) {
      if (track.actionNumber != actionNumber) continue;
      if (sensorActionType == SensorActionTypeAngle) {
        // Only rotary limits take a new range; a springy box's spring is left alone.
        if (cpConstraintIsRotaryLimitJoint(track.angleConstraint)) {
          cpConstraintSetMaxBias(track.angleConstraint, maxBias);
          cpRotaryLimitJointSetMax(track.angleConstraint, updatedMaxAngle);
          cpRotaryLimitJointSetMin(track.angleConstraint, updatedMinAngle);
        }
        // A turn stops at the first entry with this number, rotary limit or not; a move goes on to
        // all of them.
        break;
      }
      cpConstraintSetMaxBias(track.slideJoint, maxBias);
      // The move is added to the present anchor: (0, 50) takes (100, 20) to (100, 70). The joint
      // then pulls towards it, its correction speed capped by maxBias.
      cpSlideJointSetAnchorA(track.slideJoint,
                             cpvadd(cpSlideJointGetAnchorA(track.slideJoint), cpv(moveByVect.x, moveByVect.y)));
    }
  }
  GameManagerDelegate* delegate = physics_ ? physics_->getGameManagerDelegate() : nullptr;
  if (delegate && delegate->getGameMode() != GameModeMainMenu) {
    delegate->playEffect("winch.wav", 1.0f, 1.0f, 0.3f);
    delegate->playEffect("winch2.wav", 1.0f, -1.0f, 0.3f);
  }
  if (delegate && delegate->getGameMode() == GameModeMainMenu) return;
  if (marker_ && burst_) {
    // The endless spin has to stop first, or it would keep turning and skewing the marker during
    // the burst.
    marker_->stopAllActions();
    marker_->runAction(burst_);
  }
}
