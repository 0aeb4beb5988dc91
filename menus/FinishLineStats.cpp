#include "menus/FinishLineStats.h"

FinishLineStats* FinishLineStats::create() {
  auto* stats = new FinishLineStats();
  return engine::autoreleaseIfInitialised(stats, stats->init());
}
