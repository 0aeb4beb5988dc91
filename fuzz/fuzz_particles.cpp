// A particle-system file, emitted and drawn for a while.
#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  kestro::fuzz::writeFile(kestro::fuzz::resourceFolder() + "fuzz.plist", kestro::fuzz::text(data, size));
  if (engine::ParticleSystem* created = engine::ParticleSystem::create("fuzz.plist")) {
    // This reference ends with the block, before endInput drains the pool, so it does not keep the
    // system alive into the next input. The 20 steps of 0.1 below advance it by 2 in all.
    engine::RefPtr<engine::ParticleSystem> system(created);
    for (int i = 0; i < 20; ++i) system->update(0.1f);
  }
  kestro::fuzz::endInput();
  return 0;
}
