#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

// The small star display on a level button: a badge with three star slots.
class ThreeStarBadge final : public engine::Sprite {
public:
  static ThreeStarBadge* createWithSpriteFrameName(const std::string& frameName);
  // Shows stars 1 to n; any n outside 1 to 3 shows none.
  void setEarnedStarCount(int count);
  engine::Sprite* getStar(int index) const { return index >= 0 && index < 3 ? stars[index].get() : nullptr; }

private:
  ThreeStarBadge() = default;
  bool initWithBadge(const std::string& frameName);
  engine::RefPtr<engine::Sprite> stars[3];
};
