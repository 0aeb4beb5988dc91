#pragma once

#include <cstdint>

#include "tools/assets/sound/Synth.h"

namespace music {

// Every piece is a whole number of bars that loops without a seam; the seed picks key, tempo and tune.
synth::Buffer raceTrack(std::uint32_t seed);
synth::Buffer menuTheme(std::uint32_t seed);
synth::Buffer selectLevelSting(std::uint32_t seed);
synth::Buffer medalCeremony(std::uint32_t seed);

}  // namespace music
