/*
 * Splits one text into the level, group, ground and vehicle dictionaries of a configuration, and
 * separately fills the sprite-frame cache for picture names found in a text. Level and group
 * sections stay raw strings; ground and vehicle sections go through PropertyText and are left out
 * when it gives no tree.
 */
#include "fuzz/WorldConfig.h"

#include <cstdint>
#include <vector>

#include "data/PropertyText.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace kestro::fuzz {

engine::Dictionary* configFromText(const std::string& text) {
  auto* config = engine::Dictionary::create();
  auto* levels = engine::Dictionary::create();
  auto* groups = engine::Dictionary::create();
  auto* ground = engine::Dictionary::create();
  auto* vehicles = engine::Dictionary::create();
  config->setObject(levels, "level");
  config->setObject(groups, "grp");
  config->setObject(ground, "groundObjects");
  config->setObject(vehicles, "vehicles");

  std::string kind = "level", name = "fuzz", body;
  // Stores the body gathered so far under the current kind and name. It runs at each marker and
  // once after the loop, since no marker ends the last section.
  auto flush = [&] {
    if (kind == "level" || kind == "grp") {
      (kind == "level" ? levels : groups)->setObject(engine::String::create(body), name);
    } else {
      std::string error;
      if (engine::Dictionary* tree = PropertyText::parse(body, name, error))
        (kind == "ground" ? ground : vehicles)->setObject(tree, name);
    }
    body.clear();
  };
  std::size_t start = 0;
  // With <= an empty text still gets one pass, and "a\n" yields "a" and then an empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    for (const char* section : {"grp", "ground", "vehicle"}) {
      const std::string marker = std::string("%") + section + " ";
      if (line.rfind(marker, 0) == 0) {
        flush();
        kind = section;
        name = line.substr(marker.size());
        // A continue here would only try the next section name, and the marker line would then
        // join the new body.
        goto next;
      }
    }
    body += line;
    body += '\n';
  next:
    start = end + 1;
  }
  flush();
  return config;
}

void addFramesNamedIn(const std::string& text) {
  auto& cache = engine::SpriteFrameCache::getInstance();
  static engine::Texture2D* texture = [] {
    auto* made = engine::Texture2D::createWithRGBA(std::vector<std::uint8_t>(256 * 64 * 4, 255), 256, 64);
    // The static pointer outlives the autorelease pool, so it needs its own reference.
    made->retain();
    return made;
  }();
  for (std::size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 1)) {
    std::size_t begin = at;
    // Walks back to the name's start, at most 64 characters: in "box=crate.png" it goes from 9 to
    // 4, giving "crate.png".
    while (begin > 0 && text[begin - 1] != '=' && text[begin - 1] != ' ' && text[begin - 1] != '\n' && at - begin < 64)
      --begin;
    const std::string name = text.substr(begin, at + 4 - begin);
    if (!cache.findSpriteFrame(name))
      cache.addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 100, 40)), name);
  }
}

}  // namespace kestro::fuzz
