#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "hud/MinimapOutlineLayer.h"
#include "hud/MinimapTrack.h"

// The minimap at the top of the screen: a panel with the track's outline in white lines, dots
// for the player's truck, the computer and the ghost, treasure markers, the track's name and a
// speedometer. The panel sits in the HUD layer, the outline on the input layer, the dots and
// markers in "hudBatchNode"; all share the HUD's coordinates.
class HUDContext;

class KestroGPSMap final : public engine::Sprite {
public:
  // Without the frame the map still works, with an empty panel (logged).
  static KestroGPSMap* createWithSpriteFrameName(const std::string& frameName, HUDContext& context);
  ~KestroGPSMap() override;

  // Appends the recorded points in order; points without a finite position are left out.
  void setMapData(const MinimapTrack& track);
  void addPointToMap(engine::Vec2 point, engine::Color4B colour);
  // Lays out the panel's inner area for the world's bounds, draws the outline, places the
  // markers and shows the map. Consumes the map points.
  void activateGPSMap();
  void destroyMap();
  void addBankBonusLocation(engine::Vec2 point);
  void resetBankBonusLocations();

  void updateVehiclePosition(engine::Vec2 point);
  void updateComputerPosition(engine::Vec2 point);
  void updateGhostPosition(engine::Vec2 point);
  // speed in world units per second; the text changes at most every 0.2 s.
  void updateSpeedometerWithSpeed(float speed);
  void updateMapName(const std::string& name);

  // The opponents' dot choices of the race; the dot sprites follow the map's visibility.
  void setGhostDotVisible(bool visible) { ghostDotVisible = visible; }
  void setComputerDotVisible(bool visible) { computerDotVisible = visible; }
  bool getGhostDotVisible() const { return ghostDotVisible; }
  bool getComputerDotVisible() const { return computerDotVisible; }
  void setComputerTruckNumber(int truck) { computerTruckNumber = truck; }
  int getComputerTruckNumber() const { return computerTruckNumber; }
  engine::Sprite* getVehicleGPSDot() const { return vehicleDot.get(); }
  engine::Sprite* getVehicleGPSDotComputer() const { return computerDot.get(); }
  engine::Sprite* getVehicleGPSDotGhost() const { return ghostDot.get(); }

  engine::Vec2 hudMapPointForWorldMapPoint(engine::Vec2 w) const;
  engine::Vec2 getBottomLeftCornerPosition() const;
  engine::Vec2 getTopLeftCornerPosition() const;
  // Shows or hides the dots and the markers with the panel.
  void setVisible(bool visible) override;

  MinimapOutlineLayer* getOutlineLayer() const { return outlineLayer.get(); }
  const std::vector<engine::Vec2>& getMapPoints() const { return mapPoints; }
  const std::vector<engine::Vec2>& getBankBonusLocations() const { return bankBonusLocations; }
  engine::Array* getBankMarkers() const { return bankMarkers.get(); }
  engine::Label* getNameLabel() const { return nameLabel.get(); }
  engine::Label* getMphLabel() const { return mphLabel.get(); }
  engine::LabelAtlas* getSpeedLabel() const { return speedLabel.get(); }
  engine::Vec2 getMapOrigin() const { return mapOrigin; }
  engine::Vec2 getMapMax() const { return mapMax; }
  engine::Vec2 getInvScale() const { return invScale; }

private:
  KestroGPSMap() = default;
  bool initWithFrame(const std::string& frameName);
  void updateGpsVehicleSpriteDot(engine::Sprite* dot, engine::Vec2 worldPoint, engine::Color3B inside,
                                 engine::Color3B outside);
  void removeOutlineLayer();
  engine::Sprite* makeDot();

  HUDContext* context = nullptr;

  engine::RefPtr<MinimapOutlineLayer> outlineLayer;
  std::vector<engine::Vec2> mapPoints;
  engine::RefPtr<engine::Sprite> vehicleDot, computerDot, ghostDot;
  std::vector<engine::Vec2> bankBonusLocations;
  engine::RefPtr<engine::Array> bankMarkers;
  engine::RefPtr<engine::Label> nameLabel, mphLabel;
  engine::RefPtr<engine::LabelAtlas> speedLabel;
  engine::Vec2 worldMin, worldMax;
  engine::Vec2 mapScale, invScale;
  engine::Vec2 mapOrigin, mapMax;
  float dotTopMargin = 0.0f;
  double lastSpeedUpdate = 0.0;
  int computerTruckNumber = 9;
  bool ghostDotVisible = false, computerDotVisible = false;
};
