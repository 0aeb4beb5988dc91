// A sprite-frame list (a sheet's property list) added to the frame cache, its frames drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/PlistReader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestro::fuzz::setUp();
  static engine::Texture2D* texture = [] {
    auto* made = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(64 * 64 * 4, 255), 64, 64);
    made->retain();
    return made;
  }();
  auto& cache = engine::SpriteFrameCache::getInstance();
  if (engine::Dictionary* d =
          engine::PlistReader::dictionaryWithContentsOfData(kestro::fuzz::text(data, size), "fuzz")) {
    cache.addSpriteFramesWithDictionary(d, texture, "fuzz.plist");
    // The first frame names of the shipped sheets.
    for (const char* name : {"roadFlat.png", "wheel1.png", "bank.png", "a.png"})
      if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) sprite->getContentSize();
  }
  cache.removeSpriteFrames();
  kestro::fuzz::endInput();
  return 0;
}
