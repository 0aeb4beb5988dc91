#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// The results panel: the track's title, the times, the treasure, the cash earned, the flip and
// race counts and up to three stars. The race flow writes into its labels.
class FinishLineStats final : public engine::Sprite {
public:
  // The terrain and level are taken but do not change the panel; a cash-bonus level's panel has no
  // stars and no times. Null when the picture is missing.
  static FinishLineStats* createWithFile(const std::string& fileName, int terrain, int level,
                                         const std::string& trackName, bool cashBonusLevel);
  bool initWithFile(const std::string& fileName, int terrain, int level, const std::string& trackName,
                    bool cashBonusLevel);

  engine::Label* getMyTrackTime() const { return myTrackTime.get(); }
  engine::Label* getMyBestTrackTime() const { return myBestTrackTime.get(); }
  engine::Label* getComputerTrackTime() const { return computerTrackTime.get(); }
  engine::Label* getFoundHiddenTreasure() const { return foundHiddenTreasure.get(); }
  engine::Label* getMoneyEarnedThisTrack() const { return moneyEarnedThisTrack.get(); }
  engine::Label* getTrackFrontFlips() const { return trackFrontFlips.get(); }
  engine::Label* getTrackBackFlips() const { return trackBackFlips.get(); }
  engine::Label* getTotalFrontFlips() const { return totalFrontFlips.get(); }
  engine::Label* getTotalBackFlips() const { return totalBackFlips.get(); }
  engine::Label* getTotalRaces() const { return totalRaces.get(); }
  engine::Label* getTitleLabel() const { return titleLabel.get(); }
  // "New best!" beside the stars: hidden until the race flow says the time is one.
  engine::Label* getNewBestLabel() const { return newBestLabel.get(); }
  void setNewBest(bool newBest);
  // After the rival's time: "beaten" when this race was faster than the rival, "faster" when the
  // rival was; hidden until told (a track without a rival says neither).
  engine::Label* getRivalVerdict() const { return rivalVerdict.get(); }
  void setRivalBeaten(bool beaten);
  // The rival's time, with the verdict kept just after it.
  void setRivalTime(const std::string& time);
  engine::Label* getTrackNameLabel() const { return trackNameLabel.get(); }

  engine::Sprite* getStar1() const { return star1.get(); }
  engine::Sprite* getStar2() const { return star2.get(); }
  engine::Sprite* getStar3() const { return star3.get(); }
  void setStar1(engine::Sprite* star) { star1 = star; }
  void setStar2(engine::Sprite* star) { star2 = star; }
  void setStar3(engine::Sprite* star) { star3 = star; }
  // 1 to 3 shows that many; anything else hides all three.
  void setStarCount(int count);

private:
  FinishLineStats() = default;
  using Sprite::initWithFile;
  engine::Label* addStatLabel(const std::string& text, engine::Vec2 at);
  void placeRivalVerdict();

  engine::RefPtr<engine::Label> myTrackTime, myBestTrackTime, computerTrackTime, foundHiddenTreasure,
      moneyEarnedThisTrack, trackFrontFlips, trackBackFlips, totalFrontFlips, totalBackFlips, totalRaces;
  engine::RefPtr<engine::Label> titleLabel, trackNameLabel, newBestLabel, rivalVerdict;
  engine::RefPtr<engine::Sprite> star1, star2, star3;
};
