#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "hud/KestroGPSMap.h"
#include "hud/KestroRaceTimer.h"
#include "hud/VehicleRaceStatsDisplay.h"
#include "hud/VehicleSelectionStatsDisplay.h"

class HUDContext;

// The in-race and menu HUD owned by the input layer: the touch pads with their press feedback,
// the tilt-to-balance hint, the bank display, the cheerleader, and the holders of the race timer,
// the minimap and the stat displays. Pads, hint, cheerleader and bars live in "hudBatchNode".
class HUDFeedback final : public engine::Node {
public:
  // The bank picture's field for the amount is centred this far across it (the coin takes the left).
  static constexpr float kBankFieldCentre = 0.625f;

  // The context stays with the HUD for its whole life; its pieces get it too.
  static HUDFeedback* create(HUDContext& context);
  bool init() override;
  HUDContext& getContext() const { return *context; }
  ~HUDFeedback() override;

  KestroRaceTimer* getRaceTimer() const { return raceTimer.get(); }
  KestroGPSMap* getGpsMap() const { return gpsMap.get(); }
  VehicleRaceStatsDisplay* getVehicleRaceStatsDisplay() const { return vehicleRaceStatsDisplay.get(); }
  // Null until the garage shows a truck.
  VehicleSelectionStatsDisplay* getVehicleSelectionStatsDisplay() const { return vehicleSelectionStatsDisplay.get(); }
  void setRaceTimerPositionAnchorScale(engine::Vec2 position, engine::Vec2 anchor, float scale);

  // Touch controls. Nothing is built once the race is complete or the hidden bank was found.
  void createTouchControls(const engine::Rect& gas, const engine::Rect& brake, const engine::Rect& rotateLeft,
                           const engine::Rect& rotateRight);
  // Places the four touch-balance pads on their areas; nothing unless all four exist.
  void updateTouchBalanceControls(const engine::Rect& gas, const engine::Rect& brake, const engine::Rect& rotateLeft,
                                  const engine::Rect& rotateRight);
  // The pressed or released look, played only when the state changes.
  void setGasPadIsTouched(bool touched);
  void setBrakePadIsTouched(bool touched);
  void setRotateLeftPadIsTouched(bool touched);
  void setRotateRightPadIsTouched(bool touched);
  void hideTouchControls(bool hide);
  // Tilt balancing: the gas and brake pads brighten while no pad is held and dim while one is.
  void showPadSprites(bool show);
  void removeThePadSprites();
  void removeTheTiltSprite();
  // Fades the hint once per set of controls; later calls do nothing.
  void hideTiltToBalanceSprite(float seconds);

  // Bank display.
  void updateVirtualCurrencyLabel();
  void showBankOnBottom();
  void hideBankOnBottom();
  void hideBankOnTop();
  // The player cannot afford something.
  void flickerBankDisplay();

  // Cheerleader.
  void cheerleaderCheer();
  void cheerleaderGarageShowCar();
  void cheerleaderHide();
  // Out of view at once, where she waits at the start (the results she cheered went with the race).
  void cheerleaderGone();
  // The crowd sound of a cheer for a draw of 0 to 5, or null (no "goodJob.wav" in the main menu).
  static const char* cheerSoundForDraw(int draw, int gameMode);

  // Garage stats.
  void showVehicleSelectionStatsDisplay(bool show);
  void showStatsForVehicleNumber(int n);

  engine::Sprite* getGasPadSprite() const { return gasPadSprite.get(); }
  engine::Sprite* getBrakePadSprite() const { return brakePadSprite.get(); }
  engine::Sprite* getRotateLeftPadSprite() const { return rotateLeftPadSprite.get(); }
  engine::Sprite* getRotateRightPadSprite() const { return rotateRightPadSprite.get(); }
  engine::Sprite* getTiltSprite() const { return tiltSprite.get(); }
  engine::Sprite* getBankSprite() const { return bankSprite.get(); }
  engine::Label* getBankLabel() const { return bankLabel.get(); }
  engine::Sprite* getCheerleaderSprite() const { return cheerleaderSprite.get(); }
  bool getIsGasPadShownTouched() const { return isGasPadShownTouched; }
  bool getIsBrakePadShownTouched() const { return isBrakePadShownTouched; }
  bool getIsRotateLeftPadShownTouched() const { return isRotateLeftPadShownTouched; }
  bool getIsRotateRightPadShownTouched() const { return isRotateRightPadShownTouched; }

private:
  HUDFeedback() = default;
  void buildCheerleader();
  void buildBankDisplay();
  void buildTiltBalanceControls();
  void buildTouchBalanceControls();
  engine::Sprite* addPadSprite(const char* frameName);
  void showPadTouched(engine::Sprite* pad, bool touched, bool& shown, engine::Action* pressed,
                      engine::Action* released);
  engine::Node* hudBatchNode() const;

  HUDContext* context = nullptr;

  engine::RefPtr<KestroRaceTimer> raceTimer;
  engine::RefPtr<KestroGPSMap> gpsMap;
  engine::RefPtr<VehicleRaceStatsDisplay> vehicleRaceStatsDisplay;
  engine::RefPtr<VehicleSelectionStatsDisplay> vehicleSelectionStatsDisplay;

  engine::RefPtr<engine::Sprite> bankSprite;
  engine::RefPtr<engine::Label> bankLabel;
  engine::RefPtr<engine::Action> bankFlickerAction;
  engine::Vec2 topHidden, bottomHidden, bottomShown;

  engine::RefPtr<engine::Sprite> gasPadSprite, brakePadSprite, rotateLeftPadSprite, rotateRightPadSprite;
  engine::RefPtr<engine::Sprite> tiltSprite;
  engine::RefPtr<engine::Action> gasPadPressedAction, gasPadReleasedAction, brakePadPressedAction,
      brakePadReleasedAction, rotateLeftPadPressedAction, rotateLeftPadReleasedAction, rotateRightPadPressedAction,
      rotateRightPadReleasedAction;
  bool isGasPadShownTouched = false, isBrakePadShownTouched = false, isRotateLeftPadShownTouched = false,
       isRotateRightPadShownTouched = false;
  bool tiltSpriteFadeStarted = false;

  engine::RefPtr<engine::Sprite> cheerleaderSprite;
  engine::RefPtr<engine::Array> cheerleaderFrames;
  engine::RefPtr<engine::Action> menuCheerAction, raceCheerAction, garageDanceAction, cheerleaderLeaveAction;
};
