/*
 * Forwards the truck's questions about the race to the game manager and turns a run's flips into
 * stored totals and menu text. The timer and the menu are reached through the manager's input
 * layer, and a missing link on the way gives 0 or ends the call early. The flip report submits its
 * scores before it looks for the menu, so they count even when there is nowhere to show them.
 */
#include "game/GameManagerRaceContext.h"

#include <algorithm>

#include "data/TextUtility.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroRaceTimer.h"
#include "menus/KestroMenu.h"

double GameManagerRaceContext::getRaceDuration() {
  KestroUserInput* input = manager_.getKestroUserInput();
  HUDFeedback* hud = input ? input->getHudFeedback() : nullptr;
  KestroRaceTimer* timer = hud ? hud->getRaceTimer() : nullptr;
  return timer ? timer->getRaceDuration() : 0.0;
}

bool GameManagerRaceContext::getIsFoundBankOnCashBonusLevel() { return manager_.getIsFoundBankOnCashBonusLevel(); }

void GameManagerRaceContext::setIsVehicleCrashed(bool crashed) { manager_.setIsVehicleCrashed(crashed); }

void GameManagerRaceContext::reportFlipStatistics(std::uint64_t frontFlips, std::uint64_t backFlips) {
  KestroPlayerStats* stats = manager_.getKestroPlayerStats();
  const auto submit = [&](const char* name, std::uint64_t run) {
    // A negative stored score counts as 0, so it cannot eat into the new flips: stored -1 plus 3
    // gives 3, stored 10 plus 3 gives 13.
    const long long total = std::max(0LL, stats->getScoreForGameObjectNamed(name)) + static_cast<long long>(run);
    stats->submitScore(total, name, 0, true);
    return total;
  };
  const long long allTimeFront = submit("frontFlipCount", frontFlips);
  const long long allTimeBack = submit("backFlipCount", backFlips);
  KestroUserInput* input = manager_.getKestroUserInput();
  KestroMenu* menu = input ? input->getKestroMenu() : nullptr;
  if (!menu) return;
  const auto shown = [](long long count) {
    return TextUtility::getCashFormattedStringForNumberString(NumberString(count), false);
  };
  menu->setLevelFrontFlipCount(shown(static_cast<long long>(frontFlips)));
  menu->setLevelBackFlipCount(shown(static_cast<long long>(backFlips)));
  menu->setAllTimeFrontFlipCount(shown(allTimeFront));
  menu->setAllTimeBackFlipCount(shown(allTimeBack));
}

int GameManagerRaceContext::getRandWithMinandMax(int min, int max) { return manager_.getRandWithMinandMax(min, max); }
