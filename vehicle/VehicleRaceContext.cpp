/*
 * Provides one shared context for trucks without a race, which answers with fixed values and
 * ignores reports.
 */
#include "vehicle/VehicleRaceContext.h"

namespace {

class NeutralRaceContext final : public VehicleRaceContext {
public:
  double getRaceDuration() override { return 0.0; }
  bool getIsFoundBankOnCashBonusLevel() override { return false; }
  void setIsVehicleCrashed(bool) override {}
  void reportFlipStatistics(std::uint64_t, std::uint64_t) override {}
  int getRandWithMinandMax(int min, int) override { return min; }
};

}  // namespace

VehicleRaceContext& VehicleRaceContext::neutral() {
  // Built on the first call and kept until the program ends, so the reference stays valid.
  static NeutralRaceContext context;
  return context;
}
