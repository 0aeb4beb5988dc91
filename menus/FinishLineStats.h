#pragma once

#include <string>

#include "engine/scene/Node.h"

// The results panel. Placeholder until the panel is drawn: it keeps the texts it is given.
class FinishLineStats : public engine::Node {
public:
  static FinishLineStats* create();
  void setComputerTimeText(const std::string& text) { computerTime_ = text; }
  void setBestTimeText(const std::string& text) { bestTime_ = text; }
  void setTrackTimeText(const std::string& text) { trackTime_ = text; }
  void setTreasureText(const std::string& text) { treasure_ = text; }
  void setTotalRacesText(const std::string& text) { totalRaces_ = text; }
  void setMoneyText(const std::string& text) { money_ = text; }
  void setStarCount(int stars) { stars_ = stars; }
  const std::string& getComputerTimeText() const { return computerTime_; }
  const std::string& getBestTimeText() const { return bestTime_; }
  const std::string& getTrackTimeText() const { return trackTime_; }
  const std::string& getTreasureText() const { return treasure_; }
  const std::string& getTotalRacesText() const { return totalRaces_; }
  const std::string& getMoneyText() const { return money_; }
  int getStarCount() const { return stars_; }

private:
  FinishLineStats() = default;
  std::string computerTime_, bestTime_, trackTime_, treasure_ = "No", totalRaces_, money_;
  int stars_ = 0;
};
